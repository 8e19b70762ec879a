#pragma once
// The framework's parameter registry: reads the parameter table of a
// ParameterSet once and keeps its order, finds parameters by id, applies
// value changes (with smoothing), and saves and restores the host state.
//
// Typical use by a format wrapper:
//   auto params = new_grain_params();
//   ParameterRegistry registry(params, "1.3.1");
//   // host lists parameters:  registry.entries()[i].id / .param
//   // host sets a value:      registry.set_normalized(*param, n)
//   // activation:             registry.activate(sample_rate)
//   // save:                   registry.save_state_json()
//   // restore:                registry.restore_state_json(bytes), then, when
//   //                         activated, the plug-in's initialize and reset
//
// Threads: the table never changes after construction, so lookups are free
// of locks. Value changes and smoother retargets are atomics (see
// parameter.hpp). Saving and restoring read and write the values and the
// persisted fields (behind their own locks) from any non-audio thread, or
// from the audio thread for a restore queued during processing.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_state.hpp"
#include "framework/parameter_set.hpp"
#include "base/result.hpp"

namespace morvane::framework {

class ParameterRegistry {
 public:
  // `version` is written into every saved state.
  ParameterRegistry(std::shared_ptr<ParameterSet> set, std::string version);

  const std::vector<ParamEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  Parameter* find(std::string_view id) const;
  std::optional<std::size_t> index_of(std::string_view id) const;
  ParameterSet& parameter_set() const { return *set_; }

  // Activation: from now on value changes retarget the smoothers at this
  // rate. Resets every smoother to its current value (no glide).
  void activate(float sample_rate);
  bool is_activated() const { return sample_rate().has_value(); }
  std::optional<float> sample_rate() const;
  void reset_smoothers();

  // A value change from the host or the editor: sets the value and, once
  // activated, gives the smoother the new value as its target.
  void set_normalized(Parameter& param, float normalized);
  bool set_normalized(std::string_view id, float normalized);  // false: unknown id

  // Host modulation: the offset (normalized units) the sound follows on top
  // of the value; once activated the smoother moves to the modulated value.
  // The value itself, and so the saved state and what hosts and the editor
  // read (Parameter::value / normalized_value), stays unmodulated.
  void set_modulation(Parameter& param, float offset);
  // Every offset back to 0; the smoothers move back to the values. Audio
  // thread (reset, restore) or while not processing. No allocation.
  void clear_modulation();

  // Every parameter of the table back to its default (smoothers retargeted).
  void reset_all_to_default();

  // The state as the host would save it now: every parameter by id and the
  // persisted fields.
  HostState save_state() const;
  std::string save_state_json() const;

  // Applies a state: every parameter value that is present, known and of the
  // parameter's type is set, brought into the parameter's range (NaN gives the
  // default); then the persisted fields are restored; then, once activated,
  // every smoother is reset to its value so nothing glides. Entries that do
  // not apply are skipped and counted; everything else keeps its value.
  std::size_t restore_state(const HostState& state);
  // The parameter half of restore_state alone (values only: no fields, no
  // smoother reset). Takes no lock and allocates nothing, so a restore that
  // was decoded on another thread can be applied on the audio thread; call
  // reset_smoothers() after it once activated. Returns the skipped count.
  std::size_t restore_parameter_values(const HostState& state);
  // The same from saved JSON bytes. Bytes that are not a JSON object change
  // nothing and give the error; otherwise the count of skipped entries.
  Result<std::size_t> restore_state_json(std::string_view json);

 private:
  std::shared_ptr<ParameterSet> set_;
  std::string version_;
  std::vector<ParamEntry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
  std::atomic<float> sample_rate_{0.0f};  // 0: not activated
};

}  // namespace morvane::framework
