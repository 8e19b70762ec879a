// The CLAP side of mvhost.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/clap/clap_abi.hpp"
#include "mvhost/host_loop.hpp"
#include "mvhost/hosted_plugin.hpp"
#include "mvhost/module_handle.hpp"

namespace mvhost {
namespace {

// Events of one block, stored as the largest event kind each.
struct EventStore {
  // Every slot is as large as the largest member, so the i-th event's header sits at slots[i] and
  // get() returns it by index, with no packing of events of different sizes.
  union Slot {
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_midi_t midi;
    clap_event_param_value_t param;
    clap_event_param_mod_t mod;
  };
  // Cleared and refilled by process() for each block; the constructor reserves 1024 so typical
  // blocks don't reallocate.
  std::vector<Slot> slots;
  // The list the plug-in reads in process(); its ctx is this store, so size and get cast it back
  // to reach slots.
  clap_input_events_t list{this, &EventStore::size, &EventStore::get};

  static std::uint32_t size(const clap_input_events_t* l) {
    return static_cast<std::uint32_t>(static_cast<EventStore*>(l->ctx)->slots.size());
  }
  static const clap_event_header_t* get(const clap_input_events_t* l, std::uint32_t i) {
    auto* s = static_cast<EventStore*>(l->ctx);
    // An index out of range gives null instead of reading past the vector.
    return i < s->slots.size() ? &s->slots[i].header : nullptr;
  }
};

// Output events from process() are accepted and discarded; returning true tells the plug-in each
// push succeeded.
bool output_push(const clap_output_events_t*, const clap_event_header_t*) { return true; }

// An empty input list, used for a flush that only collects the plug-in's own queued edits.
std::uint32_t no_events_size(const clap_input_events_t*) { return 0; }
const clap_event_header_t* no_events_get(const clap_input_events_t*, std::uint32_t) { return nullptr; }

// Read cursor for load_state's stream: pos counts the bytes already handed to the plug-in and
// never passes bytes->size().
struct ByteReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

// Hosts one CLAP plug-in instance. The constructor fills the host tables the plug-in calls back
// into, create() makes and initialises the instance and fetches its extensions, and the overrides
// map HostedPlugin calls onto them. Callbacks find this object through host_data and the ctx
// pointers of its lists.
class ClapPlugin final : public HostedPlugin {
 public:
  ClapPlugin(std::shared_ptr<void> module) : module_(std::move(module)) {
    // Every host table is filled before create() hands &host_ to the factory, since the plug-in
    // can query host extensions from init on.
    host_.clap_version = kClapVersion;
    host_.host_data = this;
    host_.name = "mvhost";
    host_.vendor = "Morvane";
    host_.url = "";
    host_.version = "1";
    host_.get_extension = &ClapPlugin::host_extension;
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    // Only sets a flag; idle() or run_ui_loop() then calls on_main_thread once per flag, however
    // many requests came in between.
    host_.request_callback = [](const clap_host_t* h) {
      static_cast<ClapPlugin*>(h->host_data)->callback_requested_ = true;
    };
    // Only counted and reported by rescans(); the flags are ignored.
    host_params_.rescan = [](const clap_host_t* h, std::uint32_t) {
      ++static_cast<ClapPlugin*>(h->host_data)->rescans_;
    };
    host_params_.clear = [](const clap_host_t*, clap_id, std::uint32_t) {};
    host_state_.mark_dirty = [](const clap_host_t* h) { ++static_cast<ClapPlugin*>(h->host_data)->dirty_marks_; };
    // Consumed by run_flush(), which runs after each UI loop pass and after the editor closes.
    host_params_.request_flush = [](const clap_host_t* h) {
      static_cast<ClapPlugin*>(h->host_data)->flush_requested_ = true;
    };
    // The callback is built before add_timer returns the id, so the id goes into a shared cell
    // that the callback captures and that is written right after; on_timer then receives the id
    // the plug-in was given. A null id pointer fails without registering.
    host_timer_.register_timer = [](const clap_host_t* h, std::uint32_t period, clap_id* id) {
      auto* self = static_cast<ClapPlugin*>(h->host_data);
      if (!id) return false;
      auto own_id = std::make_shared<clap_id>(0);
      *own_id = self->loop_.add_timer(period, [self, own_id] {
        if (self->timer_ext_) self->timer_ext_->on_timer(self->plugin_, *own_id);
      });
      *id = *own_id;
      self->timer_ids_.push_back(*id);
      return true;
    };
    host_timer_.unregister_timer = [](const clap_host_t* h, clap_id id) {
      auto* self = static_cast<ClapPlugin*>(h->host_data);
      // Removes every entry equal to id before the loop drops the timer.
      std::erase(self->timer_ids_, id);
      return self->loop_.remove_timer(id);
    };
    // The flags are not passed on: the loop gets only the fd, and on_fd always receives the read
    // flag.
    host_fd_.register_fd = [](const clap_host_t* h, int fd, std::uint32_t) {
      auto* self = static_cast<ClapPlugin*>(h->host_data);
      return self->loop_.add_fd(fd, self, [self, fd] {
        if (self->fd_ext_) self->fd_ext_->on_fd(self->plugin_, fd, kClapPosixFdRead);
      });
    };
    // Accepted without changing the loop's registration.
    host_fd_.modify_fd = [](const clap_host_t*, int, std::uint32_t) { return true; };
    host_fd_.unregister_fd = [](const clap_host_t* h, int fd) {
      return static_cast<ClapPlugin*>(h->host_data)->loop_.remove_fd(fd);
    };
    host_gui_.resize_hints_changed = [](const clap_host_t*) {};
    // Printed so tests can see the plug-in's resize requests, e.g. "host resize 800 600"; always
    // granted.
    host_gui_.request_resize = [](const clap_host_t*, std::uint32_t w, std::uint32_t h) {
      std::printf("host resize %u %u\n", w, h);
      return true;
    };
    // The host never shows or hides its window at the plug-in's request.
    host_gui_.request_show = [](const clap_host_t*) { return false; };
    host_gui_.request_hide = [](const clap_host_t*) { return false; };
    host_gui_.closed = [](const clap_host_t*, bool) {};
    events_.slots.reserve(1024);
  }

  // The factory must be valid. Returns false if no instance was made or init fails; after an init
  // failure plugin_ stays set, so the destructor still destroys it. Each extension the plug-in
  // lacks stays null, and the matching calls fall back to their empty answers.
  bool create(const clap_plugin_factory_t* factory, const char* id) {
    plugin_ = factory->create_plugin(factory, &host_, id);
    if (!plugin_) return false;
    if (!plugin_->init(plugin_)) return false;
    params_ = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, kClapExtParams));
    state_ = static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, kClapExtState));
    audio_ports_ = static_cast<const clap_plugin_audio_ports_t*>(
        plugin_->get_extension(plugin_, kClapExtAudioPorts));
    configs_ = static_cast<const clap_plugin_audio_ports_config_t*>(
        plugin_->get_extension(plugin_, kClapExtAudioPortsConfig));
    note_ports_ = static_cast<const clap_plugin_note_ports_t*>(
        plugin_->get_extension(plugin_, kClapExtNotePorts));
    return true;
  }

  // Follows CLAP's teardown order: editor closed, processing stopped, deactivated, then destroyed,
  // each step only if it was reached.
  ~ClapPlugin() override {
    if (plugin_) {
      close_editor();
      if (processing_) plugin_->stop_processing(plugin_);
      if (active_) plugin_->deactivate(plugin_);
      plugin_->destroy(plugin_);
    }
  }

  Format format() const override { return Format::Clap; }

  // Copies strings out of the descriptor; a null description becomes empty, and features are read
  // up to the null terminator.
  PluginInfo info() const override {
    PluginInfo i;
    const clap_plugin_descriptor_t* d = plugin_->desc;
    i.id = d->id;
    i.name = d->name;
    i.vendor = d->vendor;
    i.version = d->version;
    i.description = d->description ? d->description : "";
    for (const char* const* f = d->features; f && *f; ++f) i.features.emplace_back(*f);
    return i;
  }

  // Without the audio-ports-config extension only two channels are accepted. Otherwise the first
  // config with a main output of exactly that width and no main input is selected; e.g. with
  // channels 2 a stereo generator layout is chosen and a stereo effect layout is skipped. Configs
  // that fail to load are skipped.
  bool choose_layout(std::uint32_t channels) override {
    if (!configs_) return channels == 2;
    const std::uint32_t n = configs_->count(plugin_);
    for (std::uint32_t i = 0; i < n; ++i) {
      clap_audio_ports_config_t c{};
      if (!configs_->get(plugin_, i, &c)) continue;
      if (c.has_main_output && c.main_output_channel_count == channels && !c.has_main_input) {
        return configs_->select(plugin_, c.id);
      }
    }
    return false;
  }

  // The block size may range from 1 to max_block frames; active_ records the result so the
  // destructor deactivates only an activated instance.
  bool activate(double sample_rate, std::uint32_t max_block) override {
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_block);
    return active_;
  }
  // processing_ also gates set_param_now and run_flush.
  void start_processing() override { processing_ = plugin_->start_processing(plugin_); }
  void stop_processing() override {
    plugin_->stop_processing(plugin_);
    processing_ = false;
  }
  void deactivate() override {
    plugin_->deactivate(plugin_);
    active_ = false;
  }
  void reset() override { plugin_->reset(plugin_); }

  // Rebuilds the input list from events in their given order, each event's time being its frame
  // offset, then runs one process call over the caller's output buffers. There are no audio
  // inputs, only one output port of CHANNELS channels.
  void process(float* const* outputs, std::uint32_t channels, std::uint32_t frames,
               const std::vector<ScheduledEvent>& events, const HostTransport& transport) override {
    events_.slots.clear();
    for (const ScheduledEvent& e : events) {
      EventStore::Slot slot{};
      switch (e.kind) {
        case ScheduledEvent::Kind::NoteOn:
        case ScheduledEvent::Kind::NoteOff:
          // The header fields are size, time, space, type and flags; note_id -1 with channel 0 on
          // port 0 addresses the key without a note id.
          slot.note.header = {sizeof(clap_event_note_t), e.time, kClapCoreEventSpace,
                              e.kind == ScheduledEvent::Kind::NoteOn ? kClapEventNoteOn : kClapEventNoteOff, 0};
          slot.note.note_id = -1;
          slot.note.port_index = 0;
          slot.note.channel = 0;
          slot.note.key = e.note;
          slot.note.velocity = e.velocity;
          break;
        case ScheduledEvent::Kind::MidiNoteOn:
          slot.midi.header = {sizeof(clap_event_midi_t), e.time, kClapCoreEventSpace, kClapEventMidi, 0};
          // MIDI note-on status for the first channel; velocity 0..1 becomes 0..127, e.g. 0.5
          // gives lround(63.5) = 64.
          slot.midi.data[0] = 0x90;
          slot.midi.data[1] = e.note;
          slot.midi.data[2] = static_cast<std::uint8_t>(std::lround(e.velocity * 127.0));
          break;
        case ScheduledEvent::Kind::Param: {
          slot.param.header = {sizeof(clap_event_param_value_t), e.time, kClapCoreEventSpace,
                               kClapEventParamValue, 0};
          slot.param.param_id = e.param_id;
          slot.param.note_id = -1;
          // -1 for note id, port, channel and key makes the value apply to the whole parameter
          // rather than to one note.
          slot.param.port_index = -1;
          slot.param.channel = -1;
          slot.param.key = -1;
          // The normalized value is mapped into the plug-in's units by to_clap_value.
          slot.param.value = to_clap_value(e.param_id, e.normalized);
          break;
        }
        case ScheduledEvent::Kind::ParamMod: {
          slot.mod.header = {sizeof(clap_event_param_mod_t), e.time, kClapCoreEventSpace, kClapEventParamMod, 0};
          slot.mod.param_id = e.param_id;
          slot.mod.note_id = -1;
          slot.mod.port_index = -1;
          slot.mod.channel = -1;
          // Unlike Param, the key comes from the event, so a modulation can target one key while
          // the other fields stay wildcards.
          slot.mod.key = static_cast<std::int16_t>(e.key);
          slot.mod.amount = e.amount;
          break;
        }
      }
      events_.slots.push_back(slot);
    }
    clap_event_transport_t t{};
    // Sent at frame 0, and only when transport.present; the flags say which of tempo and time
    // signature are filled, and fields without a flag stay zero.
    t.header = {sizeof(t), 0, kClapCoreEventSpace, kClapEventTransport, 0};
    if (transport.playing) t.flags |= kClapTransportIsPlaying;
    if (transport.tempo) {
      t.flags |= kClapTransportHasTempo;
      t.tempo = *transport.tempo;
    }
    if (transport.time_signature) {
      t.flags |= kClapTransportHasTimeSignature;
      t.tsig_num = static_cast<std::uint16_t>(transport.time_signature->first);
      t.tsig_denom = static_cast<std::uint16_t>(transport.time_signature->second);
    }
    clap_audio_buffer_t out{};
    // CLAP's buffer type takes non-const pointers; the plug-in writes into the caller's buffers in
    // place.
    out.data32 = const_cast<float**>(outputs);
    out.channel_count = channels;
    clap_output_events_t out_events{nullptr, output_push};
    clap_process_t p{};
    // steady_time counts frames since construction: after blocks of 512 and 256, the next block
    // starts at 768.
    p.steady_time = steady_;
    p.frames_count = frames;
    p.transport = transport.present ? &t : nullptr;
    p.audio_outputs = &out;
    p.audio_outputs_count = 1;
    p.in_events = &events_.list;
    p.out_events = &out_events;
    enter_process();
    plugin_->process(plugin_, &p);
    leave_process();
    steady_ += frames;
  }

  // Answers a pending request_callback without running the UI loop.
  void idle() override {
    if (callback_requested_.exchange(false)) plugin_->on_main_thread(plugin_);
  }

  // Collects each parameter whose info the plug-in gives, skipping indices it refuses.
  std::vector<HostParam> params() override {
    std::vector<HostParam> out;
    if (!params_) return out;
    const std::uint32_t n = params_->count(plugin_);
    for (std::uint32_t i = 0; i < n; ++i) {
      clap_param_info_t info{};
      if (!params_->get_info(plugin_, i, &info)) continue;
      HostParam p;
      p.id = info.id;
      p.name = info.name;
      p.stepped = info.flags & kClapParamIsStepped;
      p.hidden = info.flags & kClapParamIsHidden;
      p.read_only = info.flags & kClapParamIsReadonly;
      p.automatable = info.flags & kClapParamIsAutomatable;
      p.modulatable = info.flags & kClapParamIsModulatable;
      p.per_note = info.flags & (0xFu << 11);  // the four per-note modulation flags
      p.min = info.min_value;
      p.max = info.max_value;
      // For a stepped parameter the step count is the width of its range, e.g. min 0 and max 4
      // gives 4; it is 0 otherwise, and the cast truncates a fractional range.
      p.step_count = p.stepped ? static_cast<std::uint32_t>(info.max_value - info.min_value) : 0;
      p.default_value = info.default_value;
      out.push_back(p);
    }
    return out;
  }

  // Delivers one value change through params flush outside process, so it is refused while
  // processing or without the params extension. Edits the plug-in reports during the flush go to
  // edit_reports_. The result says only that the flush was made.
  bool set_param_now(std::uint32_t id, double normalized) override {
    if (!params_ || processing_) return false;
    clap_event_param_value_t event{};
    event.header = {sizeof(clap_event_param_value_t), 0, kClapCoreEventSpace, kClapEventParamValue, 0};
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = to_clap_value(id, normalized);
    // ctx is the local event, so the list lives only during this call; it always has one element,
    // and get ignores the index.
    clap_input_events_t in{&event, [](const clap_input_events_t*) -> std::uint32_t { return 1; },
                           [](const clap_input_events_t* list, std::uint32_t) -> const clap_event_header_t* {
                             return &static_cast<const clap_event_param_value_t*>(list->ctx)->header;
                           }};
    params_->flush(plugin_, &in, &edit_reports_);
    return true;
  }

  // The value is in the plug-in's units, not normalized.
  std::optional<double> param_value(std::uint32_t id) override {
    double v = 0;
    if (!params_ || !params_->get_value(plugin_, id, &v)) return std::nullopt;
    return v;
  }

  std::optional<std::string> value_to_text(std::uint32_t id, double value) override {
    char buf[256];
    if (!params_ || !params_->value_to_text(plugin_, id, value, buf, sizeof(buf))) return std::nullopt;
    return std::string(buf);
  }

  std::optional<double> text_to_value(std::uint32_t id, const std::string& text) override {
    double v = 0;
    if (!params_ || !params_->text_to_value(plugin_, id, text.c_str(), &v)) return std::nullopt;
    return v;
  }

  // Bytes are returned only when save reports success; if save fails, what was written is
  // discarded.
  std::optional<std::vector<std::uint8_t>> save_state() override {
    if (!state_) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    clap_ostream_t stream{&bytes, [](const clap_ostream_t* s, const void* buf, std::uint64_t size) -> std::int64_t {
                            auto* v = static_cast<std::vector<std::uint8_t>*>(s->ctx);
                            // Take at most 1000 bytes per call, as some hosts do.
                            const std::uint64_t n = std::min<std::uint64_t>(size, 1000);
                            // The count is returned so the plug-in writes the rest itself; e.g.
                            // 2500 bytes arrive over three calls as 1000, 1000 and 500.
                            v->insert(v->end(), static_cast<const std::uint8_t*>(buf),
                                      static_cast<const std::uint8_t*>(buf) + n);
                            return static_cast<std::int64_t>(n);
                          }};
    if (!state_->save(plugin_, &stream)) return std::nullopt;
    return bytes;
  }

  bool load_state(const std::vector<std::uint8_t>& bytes) override {
    if (!state_) return false;
    // reader lives on this stack frame, so the stream is valid only during load.
    ByteReader reader{&bytes, 0};
    clap_istream_t stream{&reader, [](const clap_istream_t* s, void* buf, std::uint64_t size) -> std::int64_t {
                            auto* r = static_cast<ByteReader*>(s->ctx);
                            const std::size_t left = r->bytes->size() - r->pos;
                            // Each read gives at most 777 bytes and never more than remains, so
                            // the plug-in must loop; e.g. 1000 bytes read with large requests come
                            // as 777, then 223, then 0 at the end.
                            const std::size_t n = std::min<std::size_t>({left, static_cast<std::size_t>(size), std::size_t{777}});
                            if (n > 0) std::memcpy(buf, r->bytes->data() + r->pos, n);  // empty state: null data
                            r->pos += n;
                            return static_cast<std::int64_t>(n);
                          }};
    return state_->load(plugin_, &stream);
  }

  // Counts input ports, not channels; 0 without the audio-ports extension.
  std::uint32_t audio_inputs() override { return audio_ports_ ? audio_ports_->count(plugin_, true) : 0; }
  // The channel count of the first output port; 0 when there is no extension or no output port, or
  // its info fails.
  std::uint32_t output_channels() override {
    clap_audio_port_info_t info{};
    if (!audio_ports_ || audio_ports_->count(plugin_, false) < 1 ||
        !audio_ports_->get(plugin_, 0, false, &info)) {
      return 0;
    }
    return info.channel_count;
  }
  // Counts note input ports; note_input_name reads the first one's name, empty when unavailable.
  std::uint32_t note_inputs() override { return note_ports_ ? note_ports_->count(plugin_, true) : 0; }
  std::string note_input_name() override {
    clap_note_port_info_t info{};
    if (!note_ports_ || !note_ports_->get(plugin_, 0, true, &info)) return {};
    return info.name;
  }
  int rescans() const override { return rescans_; }
  int dirty_marks() const override { return dirty_marks_; }

  // Runs the CLAP editor sequence in order: API check, create, optional scale, size query, parent,
  // show. Any failure after create closes the editor again and leaves a message in error; on
  // success width and height hold the plug-in's size.
  bool open_editor(std::uintptr_t parent, const EditorOptions& options, std::uint32_t& width,
                   std::uint32_t& height, std::string& error) override {
    // Set before the plug-in's gui is created, because host_extension offers the timer extension
    // according to it.
    offer_timer_ = options.timer_support;
    // The timer and fd extensions are looked up here; until then the loop's timer and fd callbacks
    // find null and do nothing.
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_->get_extension(plugin_, kClapExtGui));
    timer_ext_ = static_cast<const clap_plugin_timer_support_t*>(
        plugin_->get_extension(plugin_, kClapExtTimerSupport));
    fd_ext_ = static_cast<const clap_plugin_posix_fd_support_t*>(
        plugin_->get_extension(plugin_, kClapExtPosixFdSupport));
    if (!gui_) {
      error = "the plug-in has no gui extension";
      return false;
    }
    if (!gui_->is_api_supported(plugin_, kClapWindowApiNative, false)) {
      error = std::string("the plug-in refuses embedded ") + kClapWindowApiNative;
      return false;
    }
    if (!gui_->create(plugin_, kClapWindowApiNative, false)) {
      error = "gui create failed";
      return false;
    }
    gui_created_ = true;
    // set_scale is called only for a scale other than 1.0, and before set_parent.
    if (options.scale != 1.0 && !gui_->set_scale(plugin_, options.scale)) {
      error = "set_scale refused before the window opened";
      close_editor();
      return false;
    }
    if (!gui_->get_size(plugin_, &width, &height)) {
      error = "get_size failed";
      close_editor();
      return false;
    }
    clap_window_t window{};
    window.api = kClapWindowApiNative;
#if defined(_WIN32)
    window.win32 = reinterpret_cast<void*>(parent);
#else
    window.x11 = parent;
#endif
    if (!gui_->set_parent(plugin_, &window)) {
      error = "set_parent failed";
      close_editor();
      return false;
    }
    gui_->show(plugin_);
    return true;
  }

  // Clearing the flag makes close_editor, the destructor's call included, skip hide and destroy,
  // so the editor goes only with the instance.
  void keep_editor_open_until_destroyed() override { gui_created_ = false; }

  // Needs an open editor; width and height are read again after the scale is accepted.
  bool scale_editor(double scale, std::uint32_t& width, std::uint32_t& height, std::string& error) override {
    if (!gui_created_) {
      error = "no editor";
      return false;
    }
    if (!gui_->set_scale(plugin_, scale)) {
      error = "set_scale refused while open";
      return false;
    }
    if (!gui_->get_size(plugin_, &width, &height)) {
      error = "get_size failed";
      return false;
    }
    return true;
  }

  // The flag is cleared first, so a second call returns at once. A flush follows so that edits the
  // plug-in queued while closing are delivered.
  void close_editor() override {
    if (!gui_created_) return;
    gui_created_ = false;
    gui_->hide(plugin_);
    gui_->destroy(plugin_);
    run_flush();
  }

  std::uint64_t ui_ticks() const override {
    return loop_.timer_runs() + main_thread_calls_ + plugin_window_ticks();
  }

  // One HostLoop pass, then a pending main-thread callback, counted in main_thread_calls_, then
  // any requested flush, in that order.
  void run_ui_loop(int max_wait_ms, int extra_fd) override {
    loop_.run_once(max_wait_ms, extra_fd);
    if (callback_requested_.exchange(false)) {
      plugin_->on_main_thread(plugin_);
      ++main_thread_calls_;
    }
    run_flush();
  }
  std::uint64_t ui_timer_calls() const override { return loop_.timer_runs(); }

 private:
  // Not processing: the plug-in's queued edits come through params flush.
  void run_flush() {
    // The request flag is cleared before the other checks, so a request that meets processing, or
    // no params extension, is dropped rather than kept for later.
    if (!flush_requested_.exchange(false) || !params_ || processing_) return;
    clap_input_events_t in{nullptr, no_events_size, no_events_get};
    params_->flush(plugin_, &in, &edit_reports_);
  }

  // Returns this instance's host tables by extension id; unknown ids, and the timer extension when
  // it is not offered, give null.
  static const void* host_extension(const clap_host_t* h, const char* id) {
    auto* self = static_cast<ClapPlugin*>(h->host_data);
    if (std::strcmp(id, kClapExtParams) == 0) return &self->host_params_;
    if (std::strcmp(id, kClapExtState) == 0) return &self->host_state_;
    if (std::strcmp(id, kClapExtTimerSupport) == 0) return self->offer_timer_ ? &self->host_timer_ : nullptr;
    if (std::strcmp(id, kClapExtPosixFdSupport) == 0) return &self->host_fd_;
    if (std::strcmp(id, kClapExtGui) == 0) return &self->host_gui_;
    return nullptr;
  }

  // Stepped parameters scale the normalized value by their maximum and others pass it through:
  // with max 4, 0.5 becomes 2.0. The table is built from params() on first use; if the plug-in has
  // no parameters it stays empty and is rebuilt on each call. Unknown ids pass through unchanged.
  double to_clap_value(std::uint32_t id, double normalized) {
    if (steps_.empty()) {
      for (const HostParam& p : params()) steps_.emplace_back(p.id, p.stepped ? p.max : 0.0);
    }
    for (auto& [pid, max] : steps_) {
      if (pid == id) return max > 0 ? normalized * max : normalized;
    }
    return normalized;
  }

  // Shared ownership of the library handle, so the library stays loaded while this instance lives
  // even if its module object goes first.
  std::shared_ptr<void> module_;
  clap_host_t host_{};
  clap_host_params_t host_params_{};
  clap_host_timer_support_t host_timer_{};
  clap_host_posix_fd_support_t host_fd_{};
  clap_host_gui_t host_gui_{};
  HostLoop loop_;
  std::vector<clap_id> timer_ids_;
  bool offer_timer_ = true;
  // Looked up by open_editor and null until then; the loop callbacks check for null.
  const clap_plugin_gui_t* gui_ = nullptr;
  const clap_plugin_timer_support_t* timer_ext_ = nullptr;
  const clap_plugin_posix_fd_support_t* fd_ext_ = nullptr;
  bool gui_created_ = false;
  // Set by request_flush and cleared with exchange by run_flush, so each request is consumed once.
  std::atomic<bool> flush_requested_{false};
  // The plug-in's edits out of a params flush, reported as they come.
  const clap_output_events_t edit_reports_{this, [](const clap_output_events_t* list, const clap_event_header_t* h) {
    auto* self = static_cast<ClapPlugin*>(list->ctx);
    if (h->space_id != kClapCoreEventSpace) return true;
    EditReport r;
    if (h->type == kClapEventParamValue) {
      const auto* v = reinterpret_cast<const clap_event_param_value_t*>(h);
      r = {EditReport::Kind::Value, v->param_id, v->value};
    } else if (h->type == kClapEventParamGestureBegin || h->type == kClapEventParamGestureEnd) {
      const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(h);
      r = {h->type == kClapEventParamGestureBegin ? EditReport::Kind::Begin : EditReport::Kind::End, g->param_id, 0.0};
    } else {
      return true;
    }
    self->report_edit(r);
    return true;
  }};
  const clap_plugin_t* plugin_ = nullptr;
  const clap_plugin_params_t* params_ = nullptr;
  const clap_plugin_state_t* state_ = nullptr;
  const clap_plugin_audio_ports_t* audio_ports_ = nullptr;
  const clap_plugin_audio_ports_config_t* configs_ = nullptr;
  const clap_plugin_note_ports_t* note_ports_ = nullptr;
  EventStore events_;
  // to_clap_value's cache: each parameter id with its maximum when stepped, 0.0 otherwise.
  std::vector<std::pair<std::uint32_t, double>> steps_;
  // Frame position passed as steady_time; advanced after every process call.
  std::int64_t steady_ = 0;
  bool active_ = false;
  bool processing_ = false;
  // Set by request_callback and swapped back to false by idle() or run_ui_loop(), whichever runs
  // first.
  std::atomic<bool> callback_requested_{false};
  std::uint64_t main_thread_calls_ = 0;  // from the UI loop
  int rescans_ = 0;
  int dirty_marks_ = 0;
  // Its mark_dirty only counts, and dirty_marks() reports the count.
  clap_host_state_t host_state_{};
};

// One loaded CLAP library: keeps its entry and factory, lists the descriptors and makes instances
// that share its library handle.
class ClapModule final : public Module {
 public:
  ClapModule(std::shared_ptr<void> handle, const clap_plugin_entry_t* entry,
             const clap_plugin_factory_t* factory)
      : handle_(std::move(handle)), entry_(entry), factory_(factory) {}
  // Balances the entry init that succeeded in open_clap_module; handle_ is released only after
  // this body, so deinit runs with the library still loaded.
  ~ClapModule() override { entry_->deinit(); }

  // On failure the half-made instance is destroyed on return, which still calls destroy if the
  // factory made one.
  std::unique_ptr<HostedPlugin> create(const std::string& id, std::string& error) override {
    auto plugin = std::make_unique<ClapPlugin>(handle_);
    if (!plugin->create(factory_, id.c_str())) {
      error = "the factory created no plug-in for id '" + id + "'";
      return nullptr;
    }
    return plugin;
  }

  // Reads descriptors without creating instances; null descriptors are skipped.
  std::vector<PluginInfo> plugins() override {
    std::vector<PluginInfo> out;
    const std::uint32_t n = factory_->get_plugin_count(factory_);
    for (std::uint32_t i = 0; i < n; ++i) {
      const clap_plugin_descriptor_t* d = factory_->get_plugin_descriptor(factory_, i);
      if (!d) continue;
      PluginInfo info;
      info.id = d->id;
      info.name = d->name;
      info.vendor = d->vendor;
      info.version = d->version;
      info.description = d->description ? d->description : "";
      for (const char* const* f = d->features; f && *f; ++f) info.features.emplace_back(*f);
      out.push_back(info);
    }
    return out;
  }

  const clap_plugin_factory_t* factory() const { return factory_; }

 private:
  std::shared_ptr<void> handle_;
  const clap_plugin_entry_t* entry_;
  const clap_plugin_factory_t* factory_;
};

}  // namespace

// Loads the library, resolves clap_entry, initialises it with the library path and fetches the
// plug-in factory. Each failure leaves a message in error and returns null; once init has
// succeeded, a later failure calls deinit first, and a returned module calls deinit when it is
// destroyed.
std::shared_ptr<Module> open_clap_module(const std::string& path, std::string& error) {
  std::shared_ptr<void> handle = open_library(path, error);
  if (!handle) return nullptr;
  auto* entry = static_cast<const clap_plugin_entry_t*>(library_symbol(handle, "clap_entry"));
  if (!entry) {
    error = "no clap_entry in " + path;
    return nullptr;
  }
  if (!entry->init(path.c_str())) {
    error = "clap_entry init failed";
    return nullptr;
  }
  auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(kClapPluginFactoryId));
  if (!factory) {
    entry->deinit();
    error = "no plug-in factory";
    return nullptr;
  }
  return std::make_shared<ClapModule>(handle, entry, factory);
}

}  // namespace mvhost
