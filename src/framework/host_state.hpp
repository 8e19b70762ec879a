#pragma once
// The state record that a host saves for one instance and that the editor's
// file operations read, change and hand back.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace morvane {

// A stored parameter value; in JSON a one-key object naming its type:
// {"f32":0.5}, {"i32":3}, {"bool":true}, {"string":"..."}.
using StoredValue = std::variant<float, std::int32_t, bool, std::string>;

struct HostState {
  std::string version;
  std::map<std::string, StoredValue> params;  // parameter id -> value
  std::map<std::string, std::string> fields;  // persisted-field key -> JSON text
};

// The editor's handle to the host. Implemented by the CLAP and VST3 wrappers;
// tests use a fake that records every call. Parameters are named by id.
class HostStateHandle {
 public:
  virtual ~HostStateHandle() = default;
  virtual void begin_parameter_gesture(std::string_view param_id) = 0;
  virtual void set_parameter_normalized(std::string_view param_id, float normalized) = 0;
  virtual void end_parameter_gesture(std::string_view param_id) = 0;
  // Runs the plug-in's own write of a value (no host call) only while the
  // change it belongs to is still wanted, checked together with it; true
  // when it ran.
  using GuardedWrite = std::function<bool(const std::function<void()>& write)>;
  // Inside the parameter's gesture, as set_parameter_normalized, with the
  // plug-in's value written through `guard`: when it refuses, nothing
  // changes and the host is told nothing (false).
  virtual bool set_parameter_normalized_if(std::string_view param_id, float normalized,
                                           const GuardedWrite& guard) {
    if (!guard([] {})) return false;
    set_parameter_normalized(param_id, normalized);
    return true;
  }
  // Inside the parameter's gesture, after a state the host loaded crossed
  // `crossed`, a value of ours on its way to the host: the host hears the
  // value the last restore left, whatever its engine did with `crossed`
  // meanwhile. Where the plug-in holds `crossed` again (the engine took it
  // after the load), the restored value is first written back through
  // `guard`; a value set otherwise since is the host's own later word and is
  // told as it is. Gives the value told; nothing when `guard` refused and
  // nothing was told.
  virtual std::optional<float> tell_restored_value(std::string_view param_id, float crossed,
                                                   const GuardedWrite& guard) {
    (void)param_id;
    if (!guard([] {})) return std::nullopt;
    return crossed;
  }
  virtual HostState get_state() = 0;
  // Applies `state` as the host's own restore would and marks it as a change
  // the host is to hear of (values to read again, the project modified).
  virtual void set_state(HostState state) = 0;
  // Any thread but the audio thread, with no lock held: the state the host
  // saves has changed, by `set_state` calls or by a persisted field the
  // editor wrote itself; the host hears of it on its own thread.
  virtual void state_modified() {}
  // UI thread, on every tick of the editor's timer: tells the host now
  // what `set_state` calls on other threads could only mark.
  virtual void poll_ui_notifications() {}
  // Any thread but the audio thread, with no lock held: work waits for the
  // host's UI thread (run from the plug-in's next UI-thread call). Asks the
  // host for such a call soon; a host whose timer polls needs no asking.
  virtual void request_ui_call() {}
  // False once the instance this handle reaches is gone (the host destroyed
  // it while a thread of the editor still holds the handle); it never turns
  // true again. From then on every call does nothing: get_state gives an
  // empty state, set_state drops the state. A call followed by a check that
  // still finds it true was made on the live instance.
  virtual bool available() const { return true; }
};

using HostStateHandlePtr = std::shared_ptr<HostStateHandle>;

}  // namespace morvane
