#pragma once
// What the CLAP and VST3 wrappers drive: one plug-in instance seen through a
// format-neutral interface. The wrappers translate host calls into these and
// keep the threading rules (one lock around initialize / reset / process,
// flush-to-zero, restores queued while the host processes).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_state.hpp"
#include "framework/wrapper/editor_view.hpp"

namespace morvane::wrapper {

// Host transport of one block (or piece of a block). Values the host did not
// give are absent.
struct Transport {
  bool playing = false;
  std::optional<double> tempo;
  std::optional<std::int32_t> numerator;
  std::optional<std::int32_t> denominator;
};

enum class NoteKind : std::uint8_t { On, Off, Other };

struct NoteEvent {
  std::uint32_t timing = 0;  // sample offset within the piece handed to process
  NoteKind kind = NoteKind::Other;
  std::uint8_t note = 0;
};

struct ProcessBlock {
  float* const* outputs = nullptr;  // one array per channel
  std::uint32_t channel_count = 0;
  std::uint32_t frames = 0;
  const Transport* transport = nullptr;
  std::span<const NoteEvent> notes;  // in queue order, timings below `frames`
  bool transport_changed = false;    // not the first piece, but a new transport
};

// One parameter as hosts see it.
struct ParamInfo {
  std::string id;    // the stable text id; host ids derive from it
  std::string name;
  std::uint32_t step_count = 0;  // 0: continuous
  double default_normalized = 0.0;
  bool hidden = false;
  bool automatable = true;
};

// A state read from a host's bytes, before anything of the instance changed.
class ReadState {
 public:
  virtual ~ReadState() = default;
};

// A state decoded and prepared off the audio thread, waiting to be applied.
class PreparedRestore {
 public:
  virtual ~PreparedRestore() = default;
};

class PluginCore {
 public:
  virtual ~PluginCore() = default;

  // Parameters, by position in the fixed host order. Lock free.
  virtual const std::vector<ParamInfo>& parameters() const = 0;
  virtual double normalized(std::uint32_t index) const = 0;
  virtual void set_normalized(std::uint32_t index, double value) = 0;
  // Host modulation: `offset` (normalized units) added to the value the
  // sound follows, never to the stored one. Audio thread, or any thread
  // while not processing. A core without modulation ignores it.
  virtual void set_modulation(std::uint32_t /*index*/, double /*offset*/) {}
  // Every offset back to 0 (reset, deactivation, restore).
  virtual void clear_modulation() {}
  virtual std::optional<std::string> value_text(std::uint32_t index, double normalized) const = 0;
  virtual std::optional<double> text_to_normalized(std::uint32_t index,
                                                   std::string_view text) const = 0;

  // State bytes (identical for CLAP and VST3).
  virtual std::vector<std::uint8_t> save_state() const = 0;
  // Reads state bytes and nothing more: null with `error` set when they do
  // not decode, so that a load that would fail is known before anything (the
  // editor's queued work included) gives way to it. Any thread.
  virtual std::unique_ptr<ReadState> read_state(std::span<const std::uint8_t> bytes,
                                                std::string& error) const = 0;
  // Does every slow step of applying a state read (persisted fields, file
  // decoding, building an engine when `activated`), then sets the parameter
  // values, so that from its return every read a host can make (values,
  // texts, a saved state) shows the new state. Never fails. Never on the
  // audio thread; the framework never runs two at once, nor one beside
  // initialize.
  virtual std::unique_ptr<PreparedRestore> prepare_restore(ReadState& state, bool activated) = 0;
  // Swaps the prepared engine in, drops host modulation and, when activated,
  // resets the smoothers and the plug-in. Runs under the plug-in lock,
  // possibly on the audio thread: no allocation, no freeing; whatever it
  // replaces stays in `restore`.
  virtual void apply_restore(PreparedRestore& restore, bool activated) = 0;

  // The handle through which the editor reaches the host (gestures, whole
  // states); given once, right after creation.
  virtual void attach_host_state(HostStateHandlePtr handle) = 0;

  // The plug-in's window, or null when it offers none. Main thread.
  virtual EditorView* editor_view() { return nullptr; }
  // Every tick of the editor's window timer and every CLAP main-thread
  // callback, on the UI thread, with or without a window: run_ui_work, then
  // news for the host.
  virtual void on_ui_tick() {}
  // UI thread: the work the plug-in's other threads left for that thread
  // (Init Patch's gestures). Also run by the VST3 component, which has no
  // tick without a view, at its timer and at those UI-thread calls of the
  // host's that may answer with edits (never inside the host's own set or
  // load).
  virtual void run_ui_work() {}
  // A state the host loads itself (CLAP state load, VST3 setState and
  // setComponentState), once its bytes were read; `apply` restores it. First
  // the state changes the plug-in's own threads queued before it are
  // dropped, work waiting for the UI thread included, so that the host's
  // state stands. A change already under way finishes first, unless it
  // waits for the UI thread (it then stops at its next step): the host's
  // thread never waits for its UI thread. Nothing is told to the host from
  // here. The host's main thread, or (VST3) another thread of the host's.
  virtual void host_load(const std::function<void()>& apply) { apply(); }

  // Under the plug-in lock.
  virtual void initialize(std::uint32_t channel_count, float sample_rate) = 0;
  virtual void reset() = 0;
  virtual void process(const ProcessBlock& block) = 0;
};

// The plug-in's identity and the audio layouts it offers, as both formats
// present them.
struct PluginIdentity {
  const char* name;
  const char* vendor;
  const char* version;
  const char* clap_id;
  const char* description;
  const char* url;
  const char* email;
  const char* const* clap_features;  // ended by a null entry
  const char* const* vst3_subcategories;  // ended by a null entry
  char vst3_class_id[16];             // bytes in this platform's order
  const char* note_port_name;
};

struct PluginDefinition {
  PluginIdentity identity;
  std::span<const std::uint32_t> output_channel_counts;  // the first is the default
  std::unique_ptr<PluginCore> (*create_core)();
};

}  // namespace morvane::wrapper
