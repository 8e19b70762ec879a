// The CLAP plug-in over the shared wrapper code. In order: the editor's
// notifier and the instance record, unit conversions, the plug-in entry
// points (activation, processing, main-thread callback), then one section
// per extension (params, state, note ports, audio ports, audio ports
// config, render) and the factory.
#include "framework/wrapper/clap_wrapper.hpp"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/wrapper/audio_layouts.hpp"
#include "framework/wrapper/clap_events.hpp"
#include "framework/wrapper/clap_gui.hpp"
#include "framework/wrapper/edit_queue.hpp"
#include "framework/wrapper/host_entry.hpp"
#include "framework/wrapper/instance_gate.hpp"
#include "framework/wrapper/instance_runner.hpp"
#include "framework/wrapper/scripted_file_dialogs.hpp"
#include "framework/wrapper/stepped_values.hpp"
#include "framework/wrapper/text_fields.hpp"
#include "framework/wrapper/wrapper_host_state.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {
namespace {

// Declared ahead so the notifier can hold a reference to the instance that contains it.
struct ClapInstance;

// Edits the editor makes reach a CLAP host as output events of the next
// process or flush call; changed values as a rescan and a changed saved
// state as mark_dirty, both on the main thread.
class ClapEditNotifier final : public HostEditNotifier {
 public:
  // The notifier is a member of the instance it refers to, so the reference lives exactly as long
  // as the notifier.
  explicit ClapEditNotifier(ClapInstance& instance) : instance_(instance) {}
  // Begin and End carry no value. The second argument is ignored in all three methods, and only
  // the parameter index is queued.
  void begin_edit(std::uint32_t index, std::uint32_t) override { push({QueuedEdit::Kind::Begin, index, 0.0}); }
  void perform_edit(std::uint32_t index, std::uint32_t, double normalized) override {
    push({QueuedEdit::Kind::Value, index, normalized});
  }
  void end_edit(std::uint32_t index, std::uint32_t) override { push({QueuedEdit::Kind::End, index, 0.0}); }
  void values_changed() override;
  void saved_state_changed() override;
  void request_delivery() override;
  void request_ui_call() override;
  void deliver_pending() override;

 private:
  void push(const QueuedEdit& e);
  ClapInstance& instance_;
};

// One per created plug-in. The host owns it through plugin.plugin_data, and plugin_destroy frees
// it. Member order matters: runner is built first, edits takes its size from the runner's param
// count, and notifier binds to this. Members are destroyed in reverse order, after the destructor
// body.
struct ClapInstance {
  ClapInstance(const PluginDefinition& definition)
      : def(&definition), runner(std::make_unique<InstanceRunner>(definition.create_core())),
        edits(runner->param_count()), notifier(*this) {}
  // The window closes first (its last gestures still reach the host), then
  // the editor's threads are shut out before anything they reach goes.
  ~ClapInstance() {
    // Resetting gui stops its clocks (joining any ticker thread) and closes the view while runner
    // and core still exist.
    gui.reset();
    // The gate is shared with the host-state handle made in factory_create, so closing it here
    // reaches that handle even if the core keeps it longer.
    gate->close();
  }
  ClapInstance(const ClapInstance&) = delete;
  ClapInstance& operator=(const ClapInstance&) = delete;
  // The struct the host sees. Its plugin_data points back to this instance, which self() relies
  // on.
  clap_plugin_t plugin{};
  const clap_host_t* host = nullptr;
  const PluginDefinition* def = nullptr;
  std::unique_ptr<InstanceRunner> runner;
  // Index into def->output_channel_counts. configs_select sets it while deactivated; 0 is the
  // first layout.
  std::uint32_t layout_index = 0;
  const clap_host_params_t* host_params = nullptr;
  const clap_host_state_t* host_state = nullptr;
  // These two marks are set on any thread by the notifier and cleared on the main thread, by
  // deliver_pending or by state_load.
  std::atomic<bool> rescan_wanted{false};
  std::atomic<bool> dirty_wanted{false};
  EditQueue edits;
  ClapEditNotifier notifier;
  std::shared_ptr<InstanceGate> gate = std::make_shared<InstanceGate>();
  std::unique_ptr<ClapGui> gui;  // after the runner: closed before the core goes

  // No bounds check here: configs_select only stores ids below the count.
  std::uint32_t channel_count() const { return def->output_channel_counts[layout_index]; }
};

// p and its plugin_data must be valid; factory_create sets plugin_data to the instance.
ClapInstance& self(const clap_plugin_t* p) { return *static_cast<ClapInstance*>(p->plugin_data); }

// CLAP shows stepped parameters as whole numbers 0..steps, others as 0..1.
double to_clap(const ParamInfo& p, double normalized) { return to_host_units(p.step_count, normalized); }
double from_clap(const ParamInfo& p, double value) { return from_host_units(p.step_count, value); }

Transport read_transport(const clap_event_transport_t* t) {
  Transport out;
  if (!t) return out;  // no transport this block: not playing, nothing known
  out.playing = (t->flags & kClapTransportIsPlaying) != 0;
  // Tempo and time signature are copied only when their flag says they are present; otherwise
  // Transport keeps its defaults.
  if (t->flags & kClapTransportHasTempo) out.tempo = t->tempo;
  if (t->flags & kClapTransportHasTimeSignature) {
    out.numerator = t->tsig_num;
    out.denominator = t->tsig_denom;
  }
  return out;
}

void request_rescan(ClapInstance& s) {
  MV_EXPECT_THREAD(MainThread, "clap_host_params.rescan");
  // Asks the host to re-read parameter values only, not parameter infos. Either host pointer may
  // be null, and then nothing is asked.
  if (s.host_params && s.host_params->rescan) s.host_params->rescan(s.host, kClapParamRescanValues);
}

}  // namespace

void ClapEditNotifier::push(const QueuedEdit& e) {
  // Edits are expected from a thread other than the audio thread. request_flush gets the host to
  // call flush or process, where push_edits sends them.
  MV_EXPECT_THREAD(NotAudioThread, "clap_host_params.request_flush");
  instance_.edits.push(e);
  const ClapInstance& s = instance_;
  if (s.host_params && s.host_params->request_flush) s.host_params->request_flush(s.host);
}

// Called on any thread: rescan and mark_dirty are main-thread calls, so only
// mark here, ask for the main-thread callback (a thread-safe call) and call
// them there.
void ClapEditNotifier::values_changed() {
  // A value change also dirties the project, so both marks are set. Nothing is called here;
  // request_delivery turns the marks into a callback request.
  instance_.rescan_wanted.store(true, std::memory_order_release);
  instance_.dirty_wanted.store(true, std::memory_order_release);
}

void ClapEditNotifier::saved_state_changed() { instance_.dirty_wanted.store(true, std::memory_order_release); }

void ClapEditNotifier::request_delivery() {
  const ClapInstance& s = instance_;
  // With neither mark set, no main-thread callback is requested.
  const bool marked = s.rescan_wanted.load(std::memory_order_acquire) || s.dirty_wanted.load(std::memory_order_acquire);
  if (marked) request_ui_call();
}

// on_main_thread runs the plug-in's UI-thread work, also without a window.
void ClapEditNotifier::request_ui_call() {
  const ClapInstance& s = instance_;
  if (s.host && s.host->request_callback) s.host->request_callback(s.host);
}

void ClapEditNotifier::deliver_pending() {
  ClapInstance& s = instance_;
  // exchange clears each mark before acting on it, so a mark set again during the host call
  // survives for the next delivery.
  if (s.rescan_wanted.exchange(false, std::memory_order_acq_rel)) request_rescan(s);
  if (s.dirty_wanted.exchange(false, std::memory_order_acq_rel)) {
    MV_EXPECT_THREAD(MainThread, "clap_host_state.mark_dirty");
    if (s.host_state && s.host_state->mark_dirty) s.host_state->mark_dirty(s.host);
  }
}

namespace {

// Hands the editor's queued edits to the host; what it does not take waits
// for the next call.
void push_edits(ClapInstance& s, const clap_output_events_t* out) {
  // Without an output queue nothing is drained, and the edits stay queued for a later call.
  if (!out || !out->try_push) return;
  const InstanceRunner& r = *s.runner;
  // Each branch returns try_push's answer to drain.
  s.edits.drain([&](const QueuedEdit& e) {
    const clap_id id = r.ids().host_id(e.index);
    if (e.kind == QueuedEdit::Kind::Value) {
      clap_event_param_value_t v{};
      // Every event is stamped at time 0, the start of the block, with no flags.
      v.header = {sizeof(v), 0, kClapCoreEventSpace, kClapEventParamValue, 0};
      v.param_id = id;
      // -1 for note id, port, channel and key makes the value apply to the whole parameter rather
      // than to one voice.
      v.note_id = -1;
      v.port_index = v.channel = v.key = -1;
      // The queued value is normalized; the host gets it in CLAP units, a whole step number for a
      // stepped parameter.
      v.value = to_clap(r.core().parameters()[e.index], e.value);
      return out->try_push(out, &v.header);
    }
    clap_event_param_gesture_t g{};
    g.header = {sizeof(g), 0, kClapCoreEventSpace,
                e.kind == QueuedEdit::Kind::Begin ? kClapEventParamGestureBegin : kClapEventParamGestureEnd, 0};
    g.param_id = id;
    return out->try_push(out, &g.header);
  });
}

// ---- plug-in ----
// Every entry point runs through host_entry (host_entry.hpp) with its
// thread as the CLAP headers tag it and the answer CLAP takes for failure.
constexpr EntryThread kMain = EntryThread::Main;
constexpr EntryThread kAudio = EntryThread::Audio;
constexpr EntryThread kAny = EntryThread::Any;

bool plugin_init(const clap_plugin_t* p) {
  return host_entry("clap_plugin.init", kMain, false, [&] {
    ClapInstance& s = self(p);
    // Either pointer may stay null. request_rescan, push and deliver_pending check them before
    // each use.
    if (s.host && s.host->get_extension) {
      s.host_params = static_cast<const clap_host_params_t*>(s.host->get_extension(s.host, kClapExtParams));
      s.host_state = static_cast<const clap_host_state_t*>(s.host->get_extension(s.host, kClapExtState));
    }
    return true;
  });
}

void plugin_destroy(const clap_plugin_t* p) {
  // Deleting the instance runs ~ClapInstance: gui first, then the gate, then the remaining members
  // in reverse order.
  host_entry("clap_plugin.destroy", kMain, [&] { delete &self(p); });
}

bool plugin_activate(const clap_plugin_t* p, double sample_rate, std::uint32_t, std::uint32_t) {
  return host_entry("clap_plugin.activate", kMain, false, [&] {
    ClapInstance& s = self(p);
    // The channel count comes from the layout selected before activation; the frame-count bounds
    // are not used.
    s.runner->activate(s.channel_count(), sample_rate);
    return true;
  });
}

void plugin_deactivate(const clap_plugin_t* p) {
  host_entry("clap_plugin.deactivate", kMain, [&] { self(p).runner->deactivate(); });
}

bool plugin_start_processing(const clap_plugin_t* p) {
  // start_processing, stop_processing and reset are tagged as audio-thread calls.
  return host_entry("clap_plugin.start_processing", kAudio, false, [&] {
    self(p).runner->start_processing();
    return true;
  });
}

void plugin_stop_processing(const clap_plugin_t* p) {
  host_entry("clap_plugin.stop_processing", kAudio, [&] { self(p).runner->stop_processing(); });
}

void plugin_reset(const clap_plugin_t* p) {
  host_entry("clap_plugin.reset", kAudio, [&] { self(p).runner->reset(); });
}

void add_input_events(ClapInstance& s, const clap_input_events_t* in) {
  InstanceRunner& r = *s.runner;
  for_each_clap_event(in, [&](const ClapInputEvent& e) {
    switch (e.kind) {
      case ClapInputEvent::Kind::Note:
        r.add_note(e.time, e.note_kind, e.key);
        break;
      case ClapInputEvent::Kind::ParamValue:
        if (auto index = r.ids().index_of(e.param_id)) {
          r.add_param(e.time, *index, from_clap(r.core().parameters()[*index], e.value));
        }
        break;
      case ClapInputEvent::Kind::ParamMod:
        if (auto index = r.ids().index_of(e.param_id)) {
          r.add_modulation(e.time, *index, from_clap(r.core().parameters()[*index], e.value));
        }
        break;
      case ClapInputEvent::Kind::Transport:
        r.add_transport(e.time, read_transport(e.transport));
        break;
    }
  });
}

std::int32_t plugin_process(const clap_plugin_t* p, const clap_process_t* process) {
  return host_entry("clap_plugin.process", kAudio, std::int32_t{kClapProcessError}, [&]() -> std::int32_t {
    if (!process) return kClapProcessError;
    ClapInstance& s = self(p);
    InstanceRunner& r = *s.runner;
    // begin_block gets the block's own transport before any event; transport events inside the
    // block are added afterwards by add_input_events.
    r.begin_block(read_transport(checked_transport(process->transport)));
    add_input_events(s, process->in_events);
    float* const* outputs = nullptr;
    std::uint32_t channels = 0;
    // Only the first output port's 32-bit buffers are used. If that port is absent, null or 64-bit
    // only, the block runs on kNoOutputs with 0 channels.
    if (process->audio_outputs_count > 0 && process->audio_outputs &&
        process->audio_outputs[0].data32) {
      outputs = process->audio_outputs[0].data32;
      channels = process->audio_outputs[0].channel_count;
      // A constant mask of 0 tells the host that no output channel is constant.
      process->audio_outputs[0].constant_mask = 0;
    }
    // A restore swapped in at the end of the block changes nothing a host
    // reads: its values were readable (and announced) when it was loaded.
    r.run_block(outputs ? outputs : kNoOutputs, channels, process->frames_count);
    // Edits the editor queued go out after the block, as this call's output events.
    push_edits(s, process->out_events);
    return kClapProcessContinue;
  });
}

void plugin_on_main_thread(const clap_plugin_t* p) {
  host_entry("clap_plugin.on_main_thread", kMain, [&] {
    ClapInstance& s = self(p);
    // Order of work: reclaim first, then pending rescan and mark_dirty, then the core's UI tick,
    // then any frame the gui ticker asked for.
    s.runner->reclaim();
    s.notifier.deliver_pending();
    s.runner->core().on_ui_tick();
    if (s.gui) s.gui->on_main_thread();
  });
}

// ---- params ----
std::uint32_t params_count(const clap_plugin_t* p) {
  return host_entry("clap_plugin_params.count", kMain, std::uint32_t{0}, [&] { return self(p).runner->param_count(); });
}

bool params_get_info(const clap_plugin_t* p, std::uint32_t index, clap_param_info_t* info) {
  return host_entry("clap_plugin_params.get_info", kMain, false, [&] {
    InstanceRunner& r = *self(p).runner;
    if (!info || index >= r.param_count()) return false;
    const ParamInfo& pi = r.core().parameters()[index];
    // Zeroing first leaves every field not set below, such as the cookie, at 0.
    std::memset(info, 0, sizeof(*info));
    info->id = r.ids().host_id(index);
    if (pi.step_count > 0) info->flags |= kClapParamIsStepped;
    // Hidden parameters are hidden and read-only and never automatable; the rest are automatable
    // and modulatable only when marked automatable.
    if (pi.hidden) {
      info->flags |= kClapParamIsHidden | kClapParamIsReadonly;
    } else if (pi.automatable) {
      info->flags |= kClapParamIsAutomatable | kClapParamIsModulatable;
    }
    copy_text(info->name, sizeof(info->name), pi.name);
    info->module[0] = '\0';
    info->min_value = 0.0;
    // The range is 0..step_count for stepped parameters and 0..1 otherwise; for example 8 steps
    // gives a maximum of 8.
    info->max_value = pi.step_count > 0 ? pi.step_count : 1.0;
    info->default_value = to_clap(pi, pi.default_normalized);
    return true;
  });
}

bool params_get_value(const clap_plugin_t* p, clap_id id, double* out) {
  return host_entry("clap_plugin_params.get_value", kMain, false, [&] {
    InstanceRunner& r = *self(p).runner;
    auto index = r.ids().index_of(id);
    // Unknown ids fail. index_of maps the host id back to the parameter index.
    if (!index || !out) return false;
    *out = to_clap(r.core().parameters()[*index], r.core().normalized(*index));
    return true;
  });
}

bool params_value_to_text(const clap_plugin_t* p, clap_id id, double value, char* out, std::uint32_t capacity) {
  return host_entry("clap_plugin_params.value_to_text", kMain, false, [&] {
    InstanceRunner& r = *self(p).runner;
    auto index = r.ids().index_of(id);
    // A zero capacity fails before anything is written.
    if (!index || !out || capacity == 0) return false;
    // The host value is converted back to normalized first, so value_text works in the core's
    // units.
    auto text = r.core().value_text(*index, from_clap(r.core().parameters()[*index], value));
    if (!text) return false;
    copy_text(out, capacity, *text);
    return true;
  });
}

bool params_text_to_value(const clap_plugin_t* p, clap_id id, const char* text, double* out) {
  return host_entry("clap_plugin_params.text_to_value", kMain, false, [&] {
    InstanceRunner& r = *self(p).runner;
    auto index = r.ids().index_of(id);
    if (!index || !text || !out) return false;
    auto normalized = r.core().text_to_normalized(*index, text);
    if (!normalized) return false;
    *out = to_clap(r.core().parameters()[*index], *normalized);
    return true;
  });
}

// [active ? audio-thread : main-thread]
void params_flush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
  // Chooses the thread tag at call time: audio thread while the runner is activated, main thread
  // otherwise.
  const EntryThread thread = p && self(p).runner->activated() ? kAudio : kMain;
  host_entry("clap_plugin_params.flush", thread, [&] {
    InstanceRunner& r = *self(p).runner;
    // Edits waiting in the queue go out before the host's events are applied.
    push_edits(self(p), out);
    for_each_clap_event(in, [&](const ClapInputEvent& e) {
      // Only value and modulation events are handled here; note and transport events in a flush
      // are dropped.
      if (e.kind != ClapInputEvent::Kind::ParamValue && e.kind != ClapInputEvent::Kind::ParamMod) return;
      auto index = r.ids().index_of(e.param_id);
      if (!index) return;
      const double value = from_clap(r.core().parameters()[*index], e.value);
      if (e.kind == ClapInputEvent::Kind::ParamValue) {
        // Applied at once, because a flush has no block to place them in.
        r.set_param_now(*index, value);
      } else {
        r.set_modulation_now(*index, value);
      }
    });
  });
}

const clap_plugin_params_t kParams{params_count, params_get_info, params_get_value,
                                   params_value_to_text, params_text_to_value, params_flush};

// ---- state ----
bool state_save(const clap_plugin_t* p, const clap_ostream_t* stream) {
  return host_entry("clap_plugin_state.save", kMain, false, [&] {
    if (!stream || !stream->write) return false;
    const std::vector<std::uint8_t> bytes = self(p).runner->save_state();
    std::size_t written = 0;
    while (written < bytes.size()) {
      const std::int64_t n = stream->write(stream, bytes.data() + written, bytes.size() - written);
      // A write of 0 or less fails, as does a count larger than what was offered. Partial writes
      // loop until every byte is out.
      if (n <= 0 || static_cast<std::uint64_t>(n) > bytes.size() - written) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  });
}

bool state_load(const clap_plugin_t* p, const clap_istream_t* stream) {
  return host_entry("clap_plugin_state.load", kMain, false, [&] {
    ClapInstance& s = self(p);
    if (!stream || !stream->read) return false;
    std::vector<std::uint8_t> bytes;
    // Reads 16 KiB at a time until read returns 0. A negative count, or one above the chunk size,
    // fails the load with nothing changed.
    std::uint8_t chunk[16384];
    for (;;) {
      const std::int64_t n = stream->read(stream, chunk, sizeof(chunk));
      if (n < 0 || static_cast<std::uint64_t>(n) > sizeof(chunk)) return false;
      if (n == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // Bytes that cannot be read change nothing: the editor's queued work
    // and every value stay as they were.
    std::string error;
    // The bytes are decoded into a ReadState before anything changes; on failure error holds the
    // reason.
    std::unique_ptr<ReadState> state = s.runner->read_state(bytes, error);
    if (!state) {
      MV_LOG_ERROR("morvane", "Could not load the plug-in state: {}", error);
      return false;
    }
    // The host's state stands: what the editor queued before it is
    // dropped (Init Patch waiting for its main-thread callback included).
    s.runner->core().host_load([&] {
      // Edits not yet sent carry values the load replaces: none goes out
      // while it decodes, nor after it.
      s.edits.drop_values();
      s.runner->load_state(*state);
    });
    // The loaded values can be read from now on, even when the engine waits
    // for the end of the next block; state.load runs on the main thread.
    // The host's own load covers what the editor marked and leaves the
    // project as the host has it.
    s.rescan_wanted.store(false, std::memory_order_release);
    s.dirty_wanted.store(false, std::memory_order_release);
    // The rescan is requested directly rather than through the marks, because this already runs on
    // the main thread.
    request_rescan(s);
    return true;
  });
}

const clap_plugin_state_t kState{state_save, state_load};

// ---- note ports ----
std::uint32_t note_ports_count(const clap_plugin_t*, bool is_input) {
  // One note input and no note outputs.
  return host_entry("clap_plugin_note_ports.count", kMain, std::uint32_t{0},
                    [&] { return is_input ? std::uint32_t{1} : std::uint32_t{0}; });
}

bool note_ports_get(const clap_plugin_t* p, std::uint32_t index, bool is_input,
                    clap_note_port_info_t* info) {
  return host_entry("clap_plugin_note_ports.get", kMain, false, [&] {
    if (!is_input || index != 0 || !info) return false;
    info->id = 0;
    // Both CLAP and MIDI note dialects are accepted; CLAP is preferred.
    info->supported_dialects = kClapNoteDialectClap | kClapNoteDialectMidi;
    info->preferred_dialect = kClapNoteDialectClap;
    copy_text(info->name, sizeof(info->name), self(p).def->identity.note_port_name);
    return true;
  });
}

const clap_plugin_note_ports_t kNotePorts{note_ports_count, note_ports_get};

// ---- audio ports ----
std::uint32_t audio_ports_count(const clap_plugin_t*, bool is_input) {
  // No audio inputs and one output.
  return host_entry("clap_plugin_audio_ports.count", kMain, std::uint32_t{0},
                    [&] { return is_input ? std::uint32_t{0} : std::uint32_t{1}; });
}

bool audio_ports_get(const clap_plugin_t* p, std::uint32_t index, bool is_input,
                     clap_audio_port_info_t* info) {
  return host_entry("clap_plugin_audio_ports.get", kMain, false, [&] {
    if (is_input || index != 0 || !info) return false;
    // The port's channel count follows the layout chosen through configs_select.
    const std::uint32_t channels = self(p).channel_count();
    info->id = 0;
    copy_text(info->name, sizeof(info->name), kMainOutputName);
    info->flags = kClapAudioPortIsMain;
    info->channel_count = channels;
    info->port_type = clap_port_type(channels);
    // No in-place pair, since there is no input port to pair with.
    info->in_place_pair = kClapInvalidId;
    return true;
  });
}

const clap_plugin_audio_ports_t kAudioPorts{audio_ports_count, audio_ports_get};

// ---- audio ports config ----
std::uint32_t configs_count(const clap_plugin_t* p) {
  return host_entry("clap_plugin_audio_ports_config.count", kMain, std::uint32_t{0}, [&] {
    // One config per entry in output_channel_counts.
    return static_cast<std::uint32_t>(self(p).def->output_channel_counts.size());
  });
}

bool configs_get(const clap_plugin_t* p, std::uint32_t index, clap_audio_ports_config_t* config) {
  return host_entry("clap_plugin_audio_ports_config.get", kMain, false, [&] {
    const auto counts = self(p).def->output_channel_counts;
    if (!config || index >= counts.size()) return false;
    std::memset(config, 0, sizeof(*config));
    // The config id is its index, which configs_select takes back as layout_index.
    config->id = index;
    copy_text(config->name, sizeof(config->name), layout_name(counts[index]));
    config->input_port_count = 0;
    config->output_port_count = 1;
    config->has_main_input = false;
    config->has_main_output = true;
    config->main_output_channel_count = counts[index];
    config->main_output_port_type = clap_port_type(counts[index]);
    return true;
  });
}

bool configs_select(const clap_plugin_t* p, clap_id id) {
  return host_entry("clap_plugin_audio_ports_config.select", kMain, false, [&] {
    ClapInstance& s = self(p);
    // A layout is chosen only while deactivated.
    if (s.runner->activated() || id >= s.def->output_channel_counts.size()) return false;
    s.layout_index = id;
    return true;
  });
}

const clap_plugin_audio_ports_config_t kConfigs{configs_count, configs_get, configs_select};

// ---- render ----
bool render_hard_realtime(const clap_plugin_t*) {
  return host_entry("clap_plugin_render.has_hard_realtime_requirement", kMain, false, [] { return false; });
}
bool render_set(const clap_plugin_t*, std::int32_t) {
  // Every render mode is accepted and changes nothing.
  return host_entry("clap_plugin_render.set", kMain, false, [] { return true; });
}
const clap_plugin_render_t kRender{render_hard_realtime, render_set};

const void* plugin_get_extension(const clap_plugin_t* p, const char* id) {
  return host_entry("clap_plugin.get_extension", kAny, static_cast<const void*>(nullptr), [&]() -> const void* {
    if (!id) return nullptr;
    const std::string_view want(id);
    // The gui, timer and fd tables are offered only when the instance has a ClapGui and the core
    // has an editor view; otherwise the host gets null for them.
    if (self(p).gui && self(p).runner->core().editor_view()) {
      if (want == kClapExtGui) return clap_gui_extension();
      if (want == kClapExtTimerSupport) return clap_timer_extension();
      if (want == kClapExtPosixFdSupport) return clap_fd_extension();
    }
    if (want == kClapExtParams) return &kParams;
    if (want == kClapExtState) return &kState;
    if (want == kClapExtNotePorts) return &kNotePorts;
    if (want == kClapExtAudioPorts) return &kAudioPorts;
    if (want == kClapExtAudioPortsConfig) return &kConfigs;
    if (want == kClapExtRender) return &kRender;
    return nullptr;
  });
}

// ---- factory ----
struct Factory {
  // vtable must stay the first member: factory_of casts the factory pointer the host holds back to
  // Factory.
  clap_plugin_factory_t vtable;
  const PluginDefinition* def;
  clap_plugin_descriptor_t descriptor;
};

Factory& factory_of(const clap_plugin_factory_t* f) {
  return *reinterpret_cast<Factory*>(const_cast<clap_plugin_factory_t*>(f));
}

std::uint32_t factory_count(const clap_plugin_factory_t*) {
  // Each factory serves exactly one plug-in, at index 0.
  return host_entry("clap_plugin_factory.get_plugin_count", kAny, std::uint32_t{0}, [] { return std::uint32_t{1}; });
}

const clap_plugin_descriptor_t* factory_descriptor(const clap_plugin_factory_t* f, std::uint32_t index) {
  return host_entry("clap_plugin_factory.get_plugin_descriptor", kAny,
                    static_cast<const clap_plugin_descriptor_t*>(nullptr),
                    [&] { return index == 0 ? &factory_of(f).descriptor : nullptr; });
}

const clap_plugin_t* factory_create(const clap_plugin_factory_t* f, const clap_host_t* host, const char* plugin_id) {
  return host_entry("clap_plugin_factory.create_plugin", kAny, static_cast<const clap_plugin_t*>(nullptr),
                    [&]() -> const clap_plugin_t* {
    Factory& factory = factory_of(f);
    // A null id, or one other than the definition's clap_id, creates nothing.
    if (!plugin_id || std::strcmp(plugin_id, factory.def->identity.clap_id) != 0) return nullptr;
    // Held by unique_ptr until release hands it to the host, which gives it back through
    // plugin_destroy.
    auto instance = std::make_unique<ClapInstance>(*factory.def);
    ClapInstance* s = instance.get();
    s->host = host;
    // The core's host-state handle gets the runner, the notifier and a share of the gate, which
    // ~ClapInstance closes.
    s->runner->core().attach_host_state(std::make_shared<WrapperHostStateHandle>(*s->runner, s->notifier, s->gate));
    // A gui is built for every instance; plugin_get_extension still withholds it when the core has
    // no editor view.
    s->gui = std::make_unique<ClapGui>(host, s->runner->core());
    s->plugin.desc = &factory.descriptor;
    s->plugin.plugin_data = s;
    s->plugin.init = plugin_init;
    s->plugin.destroy = plugin_destroy;
    s->plugin.activate = plugin_activate;
    s->plugin.deactivate = plugin_deactivate;
    s->plugin.start_processing = plugin_start_processing;
    s->plugin.stop_processing = plugin_stop_processing;
    s->plugin.reset = plugin_reset;
    s->plugin.process = plugin_process;
    s->plugin.get_extension = plugin_get_extension;
    s->plugin.on_main_thread = plugin_on_main_thread;
    return &instance.release()->plugin;
  });
}

}  // namespace

ClapGui* clap_gui_of(const clap_plugin_t* plugin) {
  // Null for a null plugin or an instance without plugin_data.
  return plugin && plugin->plugin_data ? self(plugin).gui.get() : nullptr;
}

bool clap_entry_init(const char*) {
  return host_entry("clap_plugin_entry.init", kAny, false, [] {
    log::get("morvane");
    install_scripted_file_dialogs();
    return true;
  });
}

void clap_entry_deinit() {
  host_entry("clap_plugin_entry.deinit", kAny, [] {});
}

const void* clap_entry_get_factory(const PluginDefinition& def, const char* factory_id) {
  return host_entry("clap_plugin_entry.get_factory", kAny, static_cast<const void*>(nullptr), [&]() -> const void* {
    // Only the plug-in factory id is served; any other id gets null.
    if (!factory_id || std::strcmp(factory_id, kClapPluginFactoryId) != 0) return nullptr;
    // Built once, at the first request, and kept while the library is loaded.
    static Factory factory = [&def] {
      Factory f{};
      f.vtable = {factory_count, factory_descriptor, factory_create};
      f.def = &def;
      const PluginIdentity& id = def.identity;
      // The url fills both the url and manual_url fields; the support url is null.
      f.descriptor = {kClapVersion, id.clap_id,  id.name,    id.vendor,       id.url, id.url,
                      nullptr,      id.version, id.description, id.clap_features};
      return f;
    }();
    return &factory.vtable;
  });
}

}  // namespace morvane::wrapper
