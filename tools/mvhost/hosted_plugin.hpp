#pragma once
// mvhost: a small host that loads a built plug-in through its CLAP entry or
// its VST3 factory and drives it exactly as a DAW would. Used by the
// command-line tool and by the tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mvhost {

enum class Format { Clap, Vst3 };

// One parameter as the host sees it, in the format's own terms.
struct HostParam {
  std::uint32_t id = 0;
  std::string name;
  bool stepped = false;
  bool hidden = false;
  bool read_only = false;
  bool automatable = false;
  bool modulatable = false;       // CLAP
  bool per_note = false;          // CLAP: modulatable per note id, key, channel or port
  std::uint32_t step_count = 0;  // VST3 step count; CLAP: max - min when stepped
  double min = 0.0;              // CLAP range (VST3: 0..1)
  double max = 1.0;
  double default_value = 0.0;    // in the format's own units
};

struct ScheduledEvent {
  enum class Kind { NoteOn, NoteOff, MidiNoteOn, Param, ParamMod };
  std::uint32_t time = 0;  // sample offset in the block (may lie past its end)
  Kind kind = Kind::NoteOn;
  std::uint8_t note = 0;
  double velocity = 1.0;
  std::uint32_t param_id = 0;
  double normalized = 0.0;  // parameter value in 0..1
  double amount = 0.0;      // ParamMod (CLAP only): the offset in the parameter's CLAP units
  int key = -1;             // ParamMod: the key it is aimed at (-1: every note)
};

struct HostTransport {
  bool present = true;  // CLAP: a transport record at all
  bool playing = true;
  std::optional<double> tempo = 120.0;
  std::optional<std::pair<int, int>> time_signature = std::make_pair(4, 4);
};

struct PluginInfo {
  std::string id;  // CLAP id, or the VST3 class id as 32 hex digits
  std::string name;
  std::string vendor;
  std::string version;
  std::string description;  // CLAP
  std::vector<std::string> features;  // CLAP features or the VST3 subcategories, split
  std::string category;              // VST3
  std::string sdk_version;           // VST3
  std::uint32_t class_flags = 0;     // VST3
  std::int32_t cardinality = 0;      // VST3
};

// One edit the plug-in reported to the host: a gesture's begin or end, or a
// value (CLAP: in the parameter's own units; VST3: normalized).
struct EditReport {
  enum class Kind { Begin, Value, End };
  Kind kind = Kind::Value;
  std::uint32_t id = 0;
  double value = 0.0;
};

// What became of a second view of the instance (HostedPlugin::second_view).
enum class SecondView { Released, Refused, Attached, Failed, Unsupported };

struct EditorOptions {
  bool timer_support = true;  // CLAP: offer timer-support
  double scale = 1.0;         // asked for before the window opens
};

// Told right before and right after the plug-in's own process call (the
// real-time test counts allocations and locks in between).
struct ProcessObserver {
  virtual ~ProcessObserver() = default;
  virtual void enter() = 0;
  virtual void leave() = 0;
};

class HostedPlugin {
 public:
  virtual ~HostedPlugin() = default;
  void observe_process(ProcessObserver* observer) { observer_ = observer; }
  virtual Format format() const = 0;
  virtual PluginInfo info() const = 0;

  // The layout must be offered (CLAP: by audio-ports-config; VST3: accepted
  // by setBusArrangements). False when the plug-in refuses it.
  virtual bool choose_layout(std::uint32_t channels) = 0;
  virtual bool activate(double sample_rate, std::uint32_t max_block) = 0;
  virtual void start_processing() = 0;
  virtual void stop_processing() = 0;
  virtual void deactivate() = 0;
  virtual void reset() = 0;  // CLAP reset; VST3 processing off and on
  virtual void process(float* const* outputs, std::uint32_t channels, std::uint32_t frames,
                       const std::vector<ScheduledEvent>& events, const HostTransport& transport) = 0;

  virtual std::vector<HostParam> params() = 0;
  virtual std::optional<double> param_value(std::uint32_t id) = 0;  // format units
  // A value set by the host while it is not processing (CLAP: one event in a
  // params flush; VST3: the controller's setParamNormalized).
  virtual bool set_param_now(std::uint32_t id, double normalized) = 0;
  virtual std::optional<std::string> value_to_text(std::uint32_t id, double value) = 0;
  virtual std::optional<double> text_to_value(std::uint32_t id, const std::string& text) = 0;
  // VST3: normalizedParamToPlain. CLAP has no plain values.
  virtual std::optional<double> to_plain(std::uint32_t, double) { return std::nullopt; }

  virtual std::optional<std::vector<std::uint8_t>> save_state() = 0;
  virtual bool load_state(const std::vector<std::uint8_t>& bytes) = 0;
  // VST3, a host whose edit handlers take its model's lock: the `nth`
  // performEdit from now on first starts a thread of the host's that takes
  // that lock and loads `bytes` as load_state does while holding it; the
  // performEdit waits until the thread holds the lock, then for the lock, so
  // its value reaches the host after the load. False where not offered
  // (CLAP). The outcome comes from loaded_at_edit.
  virtual bool load_state_at_edit(int /*nth*/, std::vector<std::uint8_t> /*bytes*/) { return false; }
  // Once that load returned: whether it succeeded, given once.
  virtual std::optional<bool> loaded_at_edit() { return std::nullopt; }

  // Audio ports as reported after choose_layout.
  virtual std::uint32_t audio_inputs() = 0;
  virtual std::uint32_t output_channels() = 0;
  virtual std::uint32_t note_inputs() = 0;
  virtual std::string note_input_name() = 0;
  // How often the plug-in told the host that parameter values changed (CLAP
  // rescan of values, VST3 restartComponent).
  virtual int rescans() const { return 0; }
  // How often the plug-in marked the project modified (CLAP
  // clap_host_state.mark_dirty, VST3 IComponentHandler2::setDirty(true)).
  virtual int dirty_marks() const { return 0; }
  // One turn of the host's main loop: callbacks the plug-in asked for run
  // here (CLAP on_main_thread), never inside process.
  virtual void idle() {}

  // The plug-in's editor as a child of `parent` (an X11 window; an HWND on
  // Windows); its size in pixels. False with `error` when it offers none or
  // refuses.
  virtual bool open_editor(std::uintptr_t parent, const EditorOptions& options, std::uint32_t& width,
                           std::uint32_t& height, std::string& error) = 0;
  virtual void close_editor() = 0;
  // The host's scale changed while the editor is open (CLAP set_scale, VST3
  // setContentScaleFactor); `width` x `height`: the editor's size in pixels
  // afterwards. False with `error` when refused. The plug-in's requests to
  // resize our window (CLAP request_resize, VST3 resizeView) are granted
  // and printed: "host resize W H".
  virtual bool scale_editor(double scale, std::uint32_t& width, std::uint32_t& height, std::string& error) = 0;
  // As hosts that destroy an instance with its window open: the editor is
  // not closed first (CLAP: no gui destroy; VST3: the component goes first,
  // the view is released last without removed()).
  virtual void keep_editor_open_until_destroyed() = 0;
  // VST3, with the editor open: a second view of the instance, as hosts make
  // one to ask its size or for a window they then refuse. `how`:
  //   release   asked its size, released unattached (-> Released);
  //   refused   attached to `other_parent` while ours is open (-> Refused,
  //             or Attached when taken), then removed and released;
  //   takeover  ours removed, the second attached to `parent` (-> Attached;
  //             the editor from then on), then ours released.
  // CLAP has one editor per instance: Unsupported.
  virtual SecondView second_view(const std::string& /*how*/, std::uintptr_t /*parent*/,
                                 std::uintptr_t /*other_parent*/) {
    return SecondView::Unsupported;
  }
  // One turn of the host's UI loop (timers, descriptors, callbacks, flushes).
  virtual void run_ui_loop(int max_wait_ms, int extra_fd = -1) = 0;
  // The plug-in's timer callbacks the UI loop has run.
  virtual std::uint64_t ui_timer_calls() const = 0;
  // How many times the UI loop has called the plug-in's timers (CLAP: and
  // its main-thread callback): the editor draws a frame on each.
  virtual std::uint64_t ui_ticks() const = 0;
  void on_edit(std::function<void(const EditReport&)> listener) { edit_listener_ = std::move(listener); }

 protected:
  void enter_process() {
    if (observer_) observer_->enter();
  }
  void leave_process() {
    if (observer_) observer_->leave();
  }
  void report_edit(const EditReport& e) {
    if (edit_listener_) edit_listener_(e);
  }

 private:
  ProcessObserver* observer_ = nullptr;
  std::function<void(const EditReport&)> edit_listener_;
};

// The loaded library; keeps the module open while plug-ins live.
class Module {
 public:
  virtual ~Module() = default;
  // Null with `error` when the id is unknown or creation fails.
  virtual std::unique_ptr<HostedPlugin> create(const std::string& id, std::string& error) = 0;
  virtual std::vector<PluginInfo> plugins() = 0;
};

// CLAP: the path of the .clap file. VST3: the .vst3 bundle folder or the .so.
std::shared_ptr<Module> open_module(Format format, const std::string& path, std::string& error);

}  // namespace mvhost
