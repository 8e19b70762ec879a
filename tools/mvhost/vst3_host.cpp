// The VST3 side of mvhost.

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "framework/vst3/vst3_abi.hpp"
#include "mvhost/host_loop.hpp"
#include "mvhost/hosted_plugin.hpp"
#include "mvhost/module_handle.hpp"

namespace mvhost {

using namespace morvane::vst3;

namespace {

// Copies UTF-16 units up to n or up to the first zero, keeping ASCII and turning every other unit
// into '?': a title "Gain é" comes back as "Gain ?".
std::string narrow(const char16* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n && s[i]; ++i) out += s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
  return out;
}

// Renders the sixteen id bytes as 32 uppercase hex digits. The same form names classes in
// PluginInfo and is matched against the requested id in Vst3Module::create.
std::string hex_id(const char* cid) {
  std::string out;
  char buf[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(buf, sizeof(buf), "%02X", static_cast<unsigned char>(cid[i]));
    out += buf;
  }
  return out;
}

// Host-side objects live on the stack or in the plug-in wrapper; their
// reference counts are not used to free them.
class MemoryStream final : public IBStream {
 public:
  // Holds the whole stream; write always appends here, whatever pos is.
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
  std::size_t max_chunk = 1000;  // hand out data in pieces, as hosts may

  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IBStream.equals(iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  // Counts are fixed at 1 and nothing is ever deleted: the object lives as long as its stack frame
  // or its owner, so a plug-in must not keep it past the call.
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult read(void* buffer, std::int32_t n, std::int32_t* got) override {
    // k is the request (a negative one counts as zero), cut to what is left and to max_chunk. A
    // 2500-byte state therefore reads as 1000, 1000 and 500; at the end k is 0 and the call still
    // succeeds, with got set to 0.
    const std::size_t k = std::min<std::size_t>({static_cast<std::size_t>(std::max(0, n)),
                                                 bytes.size() - pos, max_chunk});
    if (k > 0) std::memcpy(buffer, bytes.data() + pos, k);  // empty state: no pointer to copy from
    pos += k;
    if (got) *got = static_cast<std::int32_t>(k);
    return kResultOk;
  }
  tresult write(void* buffer, std::int32_t n, std::int32_t* wrote) override {
    // Takes at most max_chunk of the n bytes offered and reports the count in wrote; the plug-in
    // writes the rest in further calls.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, n)), max_chunk);
    auto* b = static_cast<std::uint8_t*>(buffer);
    bytes.insert(bytes.end(), b, b + k);
    if (wrote) *wrote = static_cast<std::int32_t>(k);
    return kResultOk;
  }
  tresult seek(std::int64_t p, std::int32_t mode, std::int64_t* result) override {
    // Any mode other than set or current counts from the end. The target is clamped to 0..size, so
    // seeking to -10 from the start lands at 0.
    std::int64_t base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<std::int64_t>(pos)
                                                                    : static_cast<std::int64_t>(bytes.size());
    pos = static_cast<std::size_t>(std::clamp<std::int64_t>(base + p, 0, bytes.size()));
    if (result) *result = static_cast<std::int64_t>(pos);
    return kResultOk;
  }
  tresult tell(std::int64_t* p) override {
    if (p) *p = static_cast<std::int64_t>(pos);
    return kResultOk;
  }
};

class EventList final : public IEventList {
 public:
  // Filled by Vst3Plugin::process before each call and read back by index through getEvent.
  std::vector<Event> events;
  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IEventList.equals(iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::int32_t getEventCount() override { return static_cast<std::int32_t>(events.size()); }
  tresult getEvent(std::int32_t i, Event& e) override {
    // An index out of range gives kInvalidArgument and leaves e untouched.
    if (i < 0 || i >= getEventCount()) return kInvalidArgument;
    e = events[i];
    return kResultOk;
  }
  tresult addEvent(Event& e) override {
    events.push_back(e);
    return kResultOk;
  }
};

class ValueQueue final : public IParamValueQueue {
 public:
  ParamID id = 0;
  // Offset and value pairs, kept in the order they were added; nothing sorts them.
  std::vector<std::pair<std::int32_t, double>> points;
  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IParamValueQueue.equals(iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  ParamID getParameterId() override { return id; }
  std::int32_t getPointCount() override { return static_cast<std::int32_t>(points.size()); }
  tresult getPoint(std::int32_t i, std::int32_t& offset, ParamValue& value) override {
    if (i < 0 || i >= getPointCount()) return kInvalidArgument;
    offset = points[i].first;
    value = points[i].second;
    return kResultOk;
  }
  tresult addPoint(std::int32_t offset, ParamValue value, std::int32_t& index) override {
    points.emplace_back(offset, value);
    // The new point is always last, so its index is the count minus one.
    index = getPointCount() - 1;
    return kResultOk;
  }
};

class ParamChanges final : public IParameterChanges {
 public:
  // Held through unique_ptr, so a queue pointer already handed out stays valid when the vector
  // grows.
  std::vector<std::unique_ptr<ValueQueue>> queues;
  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IParameterChanges.equals(iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::int32_t getParameterCount() override { return static_cast<std::int32_t>(queues.size()); }
  IParamValueQueue* getParameterData(std::int32_t i) override {
    return i >= 0 && i < getParameterCount() ? queues[i].get() : nullptr;
  }
  IParamValueQueue* addParameterData(const ParamID& id, std::int32_t& index) override {
    // One queue per parameter id: a second change to the same id in a block becomes another point
    // on the existing queue, found by linear search.
    for (std::size_t i = 0; i < queues.size(); ++i) {
      if (queues[i]->id == id) {
        index = static_cast<std::int32_t>(i);
        return queues[i].get();
      }
    }
    queues.push_back(std::make_unique<ValueQueue>());
    queues.back()->id = id;
    index = getParameterCount() - 1;
    return queues.back().get();
  }
};

// As a DAW's: its edit handlers record the edit under the lock of the
// host's model, which a project load armed by load_at_edit holds throughout.
class ComponentHandler final : public IComponentHandler, public IComponentHandler2 {
 public:
  // Counts only restartComponent calls whose flags include kParamValuesChanged.
  int restarts = 0;
  // Counts setDirty(true); setDirty(false) is accepted but not counted.
  int dirty_marks = 0;
  std::function<void(const EditReport&)> report;
  // Joins the loading thread, if there is one, before the handler's mutexes and state go away.
  ~ComponentHandler() { join_load(); }
  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IComponentHandler.equals(iid)) {
      *obj = static_cast<IComponentHandler*>(this);
      return kResultOk;
    }
    if (iid::IComponentHandler2.equals(iid)) {
      *obj = static_cast<IComponentHandler2*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  tresult setDirty(TBool state) override {
    if (state) ++dirty_marks;
    return kResultOk;
  }
  tresult requestOpenEditor(FIDString) override { return kResultFalse; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID id) override {
    record({EditReport::Kind::Begin, id, 0.0});
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue value) override {
    // Each performEdit counts down an armed load. The edit that reaches zero starts the load first
    // and records only afterwards, so with nth 3 the third edit waits behind the load.
    if (load_at_ > 0 && --load_at_ == 0) start_load();
    record({EditReport::Kind::Value, id, value});
    return kResultOk;
  }
  tresult endEdit(ParamID id) override {
    record({EditReport::Kind::End, id, 0.0});
    return kResultOk;
  }
  tresult restartComponent(std::int32_t flags) override {
    if (flags & kParamValuesChanged) ++restarts;
    return kResultOk;
  }

  // UI thread. The `nth` performEdit from now on runs `load` on a thread of
  // ours that holds the model lock throughout; false while one is armed or
  // under way.
  bool load_at_edit(int nth, std::function<bool()> load) {
    // A loader that has finished but not been joined still blocks arming, until load_outcome
    // collects it or join_load runs.
    if (nth < 1 || load_at_ > 0 || loader_.joinable()) return false;
    load_ = std::move(load);
    load_at_ = nth;
    return true;
  }
  // UI thread: the armed load's outcome once it returned, given once.
  std::optional<bool> load_outcome() {
    // Stays -1 until the loading thread stores its result after releasing the model.
    const int outcome = load_outcome_.load();
    if (outcome < 0) return std::nullopt;
    // Joined before the reset, so loader_ is no longer joinable and a new load can be armed.
    join_load();
    load_outcome_ = -1;
    return outcome == 1;
  }
  // The loading thread ends right after its load, which the edit it
  // crossed waited for: this waits for no load.
  void join_load() {
    if (loader_.joinable()) loader_.join();
  }

 private:
  // The edit waits here for a load holding the model; one made from inside
  // that load (a host call the plug-in must not make there) has the lock
  // already, and the session reports its thread.
  void record(const EditReport& e) {
    // holds_model_ is thread-local, so only the loading thread itself skips the lock; every other
    // thread's edit blocks on model_ until the load has finished.
    if (holds_model_) {
      if (report) report(e);
      return;
    }
    std::lock_guard model(model_);
    if (report) report(e);
  }
  // Waits until the loading thread holds the model: the edit then surely
  // comes after the load.
  void start_load() {
    // flow_ is held from here until the wait releases it, and the loader sets its flag under
    // flow_, so the notification cannot be missed.
    std::unique_lock flow(flow_);
    // Cleared from any earlier load, so the wait below looks at this one.
    loader_holds_model_ = false;
    loader_ = std::thread([this] {
      bool loaded = false;
      {
        std::lock_guard model(model_);
        // Set under model_ and cleared before model_ is released, so record sees it true only
        // inside the load on this thread.
        holds_model_ = true;
        {
          std::lock_guard lock(flow_);
          loader_holds_model_ = true;
        }
        loader_holds_changed_.notify_all();
        loaded = load_();
        holds_model_ = false;
      }
      // Published after the model is released; load_outcome reads it without a lock.
      load_outcome_ = loaded ? 1 : 0;
    });
    // The predicate covers both a notification sent before the wait begins and spurious wakeups.
    loader_holds_changed_.wait(flow, [this] { return loader_holds_model_; });
  }

  std::mutex model_;  // the host's model
  static thread_local bool holds_model_;
  int load_at_ = 0;  // performEdits left until the armed load (0: none armed)
  std::function<bool()> load_;
  std::thread loader_;
  std::mutex flow_;
  std::condition_variable loader_holds_changed_;
  bool loader_holds_model_ = false;  // under flow_
  std::atomic<int> load_outcome_{-1};  // -1: none yet; 1: loaded; 0: failed
};

// Defined once here; each thread starts with false.
thread_local bool ComponentHandler::holds_model_ = false;

// The host's frame around a plug-in view, with the Linux run loop.
class PlugFrame final : public IPlugFrame, public IRunLoop {
 public:
  // Runs the registered descriptors and timers each time run_ui_loop calls run_once.
  HostLoop loop;
  // Pairs each handler with the loop's timer id; one handler may hold several entries.
  std::vector<std::pair<ITimerHandler*, std::uint32_t>> timers;

  tresult queryInterface(const TUID iid, void** obj) override {
    if (iid::FUnknown.equals(iid) || iid::IPlugFrame.equals(iid)) {
      *obj = static_cast<IPlugFrame*>(this);
    } else if (iid::IRunLoop.equals(iid)) {
      *obj = static_cast<IRunLoop*>(this);
    } else {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  // Granted: our window follows (the session fits it) and the view is told.
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    if (!view || !size) return kInvalidArgument;
    // Prints the requested width and height, then answers with whatever onSize returns.
    std::printf("host resize %d %d\n", size->right - size->left, size->bottom - size->top);
    return view->onSize(size);
  }

  tresult registerEventHandler(IEventHandler* handler, int fd) override {
    if (!handler) return kInvalidArgument;
    // Gives kResultFalse when the loop does not take the descriptor; the callback carries both the
    // handler and the fd.
    return loop.add_fd(fd, handler, [handler, fd] { handler->onFDIsSet(fd); }) ? kResultOk : kResultFalse;
  }
  tresult unregisterEventHandler(IEventHandler* handler) override {
    return loop.remove_fds_of(handler) ? kResultOk : kResultFalse;
  }
  tresult registerTimer(ITimerHandler* handler, std::uint64_t ms) override {
    if (!handler) return kInvalidArgument;
    // The interval is cut to 32 bits; registering always succeeds.
    timers.emplace_back(handler, loop.add_timer(static_cast<std::uint32_t>(ms), [handler] { handler->onTimer(); }));
    return kResultOk;
  }
  tresult unregisterTimer(ITimerHandler* handler) override {
    bool found = false;
    // Removes every timer of that handler from both the list and the loop, and gives kResultFalse
    // when the handler had none.
    std::erase_if(timers, [&](const auto& t) {
      if (t.first != handler) return false;
      loop.remove_timer(t.second);
      found = true;
      return true;
    });
    return found ? kResultOk : kResultFalse;
  }
};

// Fills PluginInfo from IPluginFactory2's extended class info. A factory without that interface,
// or one that rejects the index, yields a default PluginInfo.
PluginInfo class_info(IPluginFactory* factory, std::int32_t index) {
  PluginInfo info;
  PClassInfo2 c2{};
  void* f2 = nullptr;
  if (factory->queryInterface(iid::IPluginFactory2.bytes, &f2) == kResultOk && f2) {
    auto* factory2 = static_cast<IPluginFactory2*>(f2);
    if (factory2->getClassInfo2(index, &c2) == kResultOk) {
      info.id = hex_id(c2.cid);
      info.name = c2.name;
      info.vendor = c2.vendor;
      info.version = c2.version;
      info.category = c2.category;
      info.sdk_version = c2.sdkVersion;
      info.class_flags = c2.classFlags;
      info.cardinality = c2.cardinality;
      std::string sub = c2.subCategories;
      std::size_t start = 0;
      // Splits the sub-categories on '|': "Instrument|Synth" gives two features, an empty string
      // gives one empty feature, and "a||b" keeps an empty middle one.
      while (start <= sub.size()) {
        const std::size_t bar = sub.find('|', start);
        info.features.push_back(sub.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
    // Releases the reference that the query added.
    factory2->release();
  }
  return info;
}

class Vst3Plugin final : public HostedPlugin {
 public:
  // The factory gets its own reference, given back in the destructor. module_ shares the library
  // handle, so the code stays loaded as long as this object does.
  Vst3Plugin(std::shared_ptr<void> module, IPluginFactory* factory, PluginInfo info)
      : module_(std::move(module)), factory_(factory), info_(std::move(info)) {
    factory_->addRef();
  }
  // Undoes setup in reverse order: any loading thread is joined first, then come the editor,
  // processing, activation, the controller's handler link, terminate and the final releases. Each
  // step is taken only if its flag or pointer says it happened.
  ~Vst3Plugin() override {
    handler_.join_load();
    // A kept view is not removed here; it is only released at the end.
    if (!keep_view_) close_editor();
    if (processor_) {
      if (processing_) processor_->setProcessing(0);
      processor_->release();
    }
    if (component_) {
      if (active_) component_->setActive(0);
      if (controller_) {
        // handler_ dies with this object, so the controller is unlinked from it first.
        controller_->setComponentHandler(nullptr);
        controller_->release();
      }
      component_->terminate();
      component_->release();
    }
    if (view_) view_->release();  // the view keeps the component until now
    factory_->release();
  }

  bool create(const char* cid) {
    void* obj = nullptr;
    // Each step that fails returns false and leaves the pointers obtained so far set; the
    // destructor then handles them.
    if (factory_->createInstance(cid, iid::IComponent.bytes, &obj) != kResultOk || !obj) return false;
    component_ = static_cast<IComponent*>(obj);
    if (component_->initialize(nullptr) != kResultOk) return false;
    // processor_ and, below, controller_ come from queryInterface on the component, and each holds
    // its own reference.
    if (component_->queryInterface(iid::IAudioProcessor.bytes, &obj) != kResultOk) return false;
    processor_ = static_cast<IAudioProcessor*>(obj);
    // A component that names no controller class is its own controller.
    TUID controller_cid{};
    // So create fails when getControllerClassId succeeds, and otherwise takes the controller from
    // the component itself.
    if (component_->getControllerClassId(controller_cid) == kResultOk) return false;
    if (component_->queryInterface(iid::IEditController.bytes, &obj) != kResultOk) return false;
    controller_ = static_cast<IEditController*>(obj);
    // handler_ is a member, so the captured this outlives every report.
    handler_.report = [this](const EditReport& e) { report_edit(e); };
    controller_->setComponentHandler(&handler_);
    return true;
  }

  Format format() const override { return Format::Vst3; }
  PluginInfo info() const override { return info_; }

  bool choose_layout(std::uint32_t channels) override {
    // One channel uses bit 19 alone; otherwise the low `channels` bits are set, so 2 gives 0b11.
    // Sixty-four or more sets every bit, because shifting a 64-bit value by 64 is not defined.
    SpeakerArrangement arr = channels == 1 ? (1ull << 19)
                             : channels >= 64 ? ~0ull
                                              : ((1ull << channels) - 1);
    // Passes one output bus and no inputs; only kResultTrue counts as accepted.
    if (processor_->setBusArrangements(nullptr, 0, &arr, 1) != kResultTrue) return false;
    return true;
  }

  bool activate(double sample_rate, std::uint32_t max_block) override {
    // Sets realtime mode, 32-bit samples, and the largest block the caller says it will pass.
    ProcessSetup setup{kRealtime, kSample32, static_cast<std::int32_t>(max_block), sample_rate};
    if (processor_->setupProcessing(setup) != kResultOk) return false;
    // active_ tells the destructor whether setActive(0) is still owed.
    active_ = component_->setActive(1) == kResultOk;
    return active_;
  }
  // processing_ is set only when the plug-in accepts, and set_param_now is refused while it is
  // set.
  void start_processing() override { processing_ = processor_->setProcessing(1) == kResultOk; }
  void stop_processing() override {
    processor_->setProcessing(0);
    processing_ = false;
  }
  void deactivate() override {
    component_->setActive(0);
    active_ = false;
  }
  void reset() override {
    // Toggles processing off and on without touching processing_.
    processor_->setProcessing(0);
    processor_->setProcessing(1);
  }

  void process(float* const* outputs, std::uint32_t channels, std::uint32_t frames,
               const std::vector<ScheduledEvent>& events, const HostTransport& transport) override {
    // Both lists live on this frame and exist only for this one process call.
    EventList list;
    ParamChanges changes;
    for (const ScheduledEvent& e : events) {
      Event ev{};
      ev.sampleOffset = static_cast<std::int32_t>(e.time);
      switch (e.kind) {
        case ScheduledEvent::Kind::NoteOn:
        // MIDI note-ons go out as ordinary note-on events.
        case ScheduledEvent::Kind::MidiNoteOn:
          ev.type = Event::kNoteOnEvent;
          ev.noteOn = {0, static_cast<std::int16_t>(e.note), 0.0f, static_cast<float>(e.velocity), 0, -1};
          list.events.push_back(ev);
          break;
        case ScheduledEvent::Kind::NoteOff:
          ev.type = Event::kNoteOffEvent;
          ev.noteOff = {0, static_cast<std::int16_t>(e.note), 0.0f, -1, 0.0f};
          list.events.push_back(ev);
          break;
        case ScheduledEvent::Kind::ParamMod:
          break;  // VST3 has no parameter modulation
        case ScheduledEvent::Kind::Param: {
          std::int32_t index = 0;
          std::int32_t point = 0;
          // All changes to one id share a queue, and the event's time becomes the point's sample
          // offset.
          changes.addParameterData(e.param_id, index)
              ->addPoint(static_cast<std::int32_t>(e.time), e.normalized, point);
          break;
        }
      }
    }
    ProcessContext ctx{};
    ctx.sampleRate = 48000;
    // Each flag is set only together with its value: tempo and time signature are copied only when
    // the transport carries them.
    if (transport.playing) ctx.state |= ProcessContext::kPlaying;
    if (transport.tempo) {
      ctx.state |= ProcessContext::kTempoValid;
      ctx.tempo = *transport.tempo;
    }
    if (transport.time_signature) {
      ctx.state |= ProcessContext::kTimeSigValid;
      ctx.timeSigNumerator = transport.time_signature->first;
      ctx.timeSigDenominator = transport.time_signature->second;
    }
    AudioBusBuffers out{};
    // All channels go into a single output bus; no input buses are passed.
    out.numChannels = static_cast<std::int32_t>(channels);
    // channelBuffers32 takes non-const pointers, and the plug-in writes through them into the
    // caller's buffers.
    out.channelBuffers32 = const_cast<float**>(outputs);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = static_cast<std::int32_t>(frames);
    data.numOutputs = 1;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    data.inputEvents = &list;
    // Without a present transport, the plug-in gets no context at all.
    data.processContext = transport.present ? &ctx : nullptr;
    enter_process();
    processor_->process(data);
    leave_process();
  }

  std::vector<HostParam> params() override {
    std::vector<HostParam> out;
    const std::int32_t n = controller_->getParameterCount();
    for (std::int32_t i = 0; i < n; ++i) {
      ParameterInfo pi{};
      // Parameters whose info cannot be read are left out, so the result may be shorter than the
      // count.
      if (controller_->getParameterInfo(i, pi) != kResultOk) continue;
      HostParam p;
      p.id = pi.id;
      p.name = narrow(pi.title, 128);
      p.step_count = static_cast<std::uint32_t>(pi.stepCount);
      // A positive step count marks the parameter as stepped.
      p.stepped = pi.stepCount > 0;
      p.hidden = pi.flags & ParameterInfo::kIsHidden;
      p.read_only = pi.flags & ParameterInfo::kIsReadOnly;
      p.automatable = pi.flags & ParameterInfo::kCanAutomate;
      p.default_value = pi.defaultNormalizedValue;
      out.push_back(p);
    }
    return out;
  }

  std::optional<double> param_value(std::uint32_t id) override {
    return controller_->getParamNormalized(id);
  }

  bool set_param_now(std::uint32_t id, double normalized) override {
    // Refused while processing_ is set; otherwise the controller's answer decides.
    return !processing_ && controller_->setParamNormalized(id, normalized) == kResultOk;
  }

  std::optional<std::string> value_to_text(std::uint32_t id, double value) override {
    String128 s{};
    if (controller_->getParamStringByValue(id, value, s) != kResultOk) return std::nullopt;
    std::string out;
    // Uses the same narrowing as narrow: ASCII is kept and every other unit becomes '?'.
    for (int i = 0; i < 128 && s[i]; ++i) out += static_cast<char>(s[i] < 0x80 ? s[i] : '?');
    return out;
  }

  std::optional<double> text_to_value(std::uint32_t id, const std::string& text) override {
    String128 s{};
    // At most 127 bytes go in, which leaves the last unit zero. Each byte becomes one unit, so a
    // multi-byte UTF-8 character becomes several.
    for (std::size_t i = 0; i < text.size() && i < 127; ++i) s[i] = static_cast<unsigned char>(text[i]);
    ParamValue v = 0;
    if (controller_->getParamValueByString(id, s, v) != kResultOk) return std::nullopt;
    return v;
  }

  std::optional<double> to_plain(std::uint32_t id, double normalized) override {
    return controller_->normalizedParamToPlain(id, normalized);
  }

  std::optional<std::vector<std::uint8_t>> save_state() override {
    MemoryStream stream;
    // getState writes through MemoryStream in pieces of at most max_chunk bytes.
    if (component_->getState(&stream) != kResultOk) return std::nullopt;
    return stream.bytes;
  }

  bool load_state(const std::vector<std::uint8_t>& bytes) override {
    // As hosts restore a project: the component, then the controller with
    // the same bytes.
    MemoryStream stream;
    stream.bytes = bytes;
    if (component_->setState(&stream) != kResultOk) return false;
    // Rewound so the controller reads the same bytes from the start.
    stream.pos = 0;
    return controller_->setComponentState(&stream) == kResultOk;
  }

  bool load_state_at_edit(int nth, std::vector<std::uint8_t> bytes) override {
    // The bytes are moved into the closure; load_state then runs on the handler's loading thread
    // when the nth edit arrives.
    return handler_.load_at_edit(nth, [this, bytes = std::move(bytes)] { return load_state(bytes); });
  }
  std::optional<bool> loaded_at_edit() override { return handler_.load_outcome(); }

  // Counts input audio buses, not channels.
  std::uint32_t audio_inputs() override { return static_cast<std::uint32_t>(component_->getBusCount(kAudio, kInput)); }
  std::uint32_t output_channels() override {
    BusInfo bus{};
    // Returns the channel count of the first output bus, or 0 when there is none.
    if (component_->getBusInfo(kAudio, kOutput, 0, bus) != kResultOk) return 0;
    return static_cast<std::uint32_t>(bus.channelCount);
  }
  // Counts input event buses; note_input_name reads the name of the first one.
  std::uint32_t note_inputs() override { return static_cast<std::uint32_t>(component_->getBusCount(kEvent, kInput)); }
  std::string note_input_name() override {
    BusInfo bus{};
    if (component_->getBusInfo(kEvent, kInput, 0, bus) != kResultOk) return {};
    return narrow(bus.name, 128);
  }
  int rescans() const override { return handler_.restarts; }
  int dirty_marks() const override { return handler_.dirty_marks; }

  bool open_editor(std::uintptr_t parent, const EditorOptions& options, std::uint32_t& width,
                   std::uint32_t& height, std::string& error) override {
    // Each failure after this point goes through close_editor, which drops the view. attached_
    // stays false until attached succeeds, so removed is called only on an attached view.
    view_ = controller_->createView("editor");
    if (!view_) {
      error = "createView gave no view";
      return false;
    }
    if (view_->isPlatformTypeSupported(kPlatformTypeNative) != kResultTrue) {
      error = std::string("the view refuses ") + kPlatformTypeNative;
      close_editor();
      return false;
    }
    // The frame is set before scaling and attaching, so calls the view makes back to the host
    // during those steps reach frame_.
    view_->setFrame(&frame_);
    // A scale of exactly 1.0 is not sent.
    if (options.scale != 1.0 && !set_content_scale(options.scale)) {
      error = "setContentScaleFactor refused before the window opened";
      close_editor();
      return false;
    }
    ViewRect r{};
    if (view_->getSize(&r) != kResultOk) {
      error = "getSize failed";
      close_editor();
      return false;
    }
    // Width and height come from the rectangle: left 0 and right 800 give a width of 800.
    width = static_cast<std::uint32_t>(r.right - r.left);
    height = static_cast<std::uint32_t>(r.bottom - r.top);
    if (view_->attached(reinterpret_cast<void*>(parent), kPlatformTypeNative) != kResultOk) {
      error = "attached failed";
      close_editor();
      return false;
    }
    attached_ = true;
    return true;
  }

  void keep_editor_open_until_destroyed() override { keep_view_ = true; }

  bool scale_editor(double scale, std::uint32_t& width, std::uint32_t& height, std::string& error) override {
    // Works only on an open, attached view. The size is read after scaling, so the caller gets the
    // new size.
    if (!view_ || !attached_) {
      error = "no editor";
      return false;
    }
    if (!set_content_scale(scale)) {
      error = "setContentScaleFactor refused while open";
      return false;
    }
    ViewRect r{};
    if (view_->getSize(&r) != kResultOk) {
      error = "getSize failed";
      return false;
    }
    width = static_cast<std::uint32_t>(r.right - r.left);
    height = static_cast<std::uint32_t>(r.bottom - r.top);
    return true;
  }

  void close_editor() override {
    // With no view there is nothing to do; the view is removed first only when attached_ says it
    // was attached.
    if (!view_) return;
    drop_view(view_, attached_);
    attached_ = false;
  }

  SecondView second_view(const std::string& how, std::uintptr_t parent, std::uintptr_t other_parent) override {
    // Needs an open, attached first view and one of three modes. In release, a second view is
    // created, sized and released without attaching. In refused, the second view is tried on
    // other_parent while the first stays attached. In takeover, the parent moves over to the
    // second view.
    if (!view_ || !attached_ || (how != "release" && how != "refused" && how != "takeover")) return SecondView::Failed;
    IPlugView* second = controller_->createView("editor");
    if (!second) return SecondView::Failed;
    second->setFrame(&frame_);
    if (how == "release") {
      ViewRect r{};
      // The size result is not checked; the view goes straight back.
      second->getSize(&r);
      drop_view(second, false);
      return SecondView::Released;
    }
    if (how == "refused") {
      const bool taken = second->attached(reinterpret_cast<void*>(other_parent), kPlatformTypeNative) == kResultOk;
      drop_view(second, true);  // removed either way, as hosts do
      return taken ? SecondView::Attached : SecondView::Refused;
    }
    // The old view goes only after the new one attached, as hosts drop it
    // when they get to it.
    view_->removed();
    // If the second view then fails to attach, view_ still holds the first view, now unattached,
    // and close_editor later releases it without calling removed.
    attached_ = false;
    if (second->attached(reinterpret_cast<void*>(parent), kPlatformTypeNative) != kResultOk) {
      drop_view(second, false);
      return SecondView::Failed;
    }
    // view_ now holds the second view and first holds the old one, which drop_view releases
    // without removed because it came off above.
    IPlugView* first = std::exchange(view_, second);
    attached_ = true;
    drop_view(first, false);
    return SecondView::Attached;
  }

  // Removed (when attached), off its frame and released.
  static void drop_view(IPlugView*& view, bool attached) {
    if (attached) view->removed();
    view->setFrame(nullptr);
    view->release();
    // view is a reference, so the caller's pointer, such as view_ from close_editor, is nulled
    // too.
    view = nullptr;
  }

  // Runs one pass of the frame's loop, with max_wait_ms and extra_fd passed through.
  void run_ui_loop(int max_wait_ms, int extra_fd) override { frame_.loop.run_once(max_wait_ms, extra_fd); }

  bool set_content_scale(double scale) {
    void* scaling = nullptr;
    // A view without the content-scale interface refuses every scale.
    if (view_->queryInterface(iid::IPlugViewContentScaleSupport.bytes, &scaling) != kResultOk || !scaling)
      return false;
    auto* support = static_cast<IPlugViewContentScaleSupport*>(scaling);
    const bool taken = support->setContentScaleFactor(static_cast<float>(scale)) == kResultOk;
    // Gives back the reference that queryInterface added.
    support->release();
    return taken;
  }
  std::uint64_t ui_timer_calls() const override { return frame_.loop.timer_runs(); }
  std::uint64_t ui_ticks() const override { return frame_.loop.timer_runs() + plugin_window_ticks(); }

 private:
  // Declared first, so destroyed last: the library handle is let go only after every other member,
  // including handler_'s join, has finished.
  std::shared_ptr<void> module_;
  IPluginFactory* factory_;
  PluginInfo info_;
  IComponent* component_ = nullptr;
  IAudioProcessor* processor_ = nullptr;
  IEditController* controller_ = nullptr;
  ComponentHandler handler_;
  PlugFrame frame_;
  IPlugView* view_ = nullptr;
  bool attached_ = false;
  bool keep_view_ = false;
  bool active_ = false;
  bool processing_ = false;
};

class Vst3Module final : public Module {
 public:
  // Takes over the single reference that open_vst3_module got from GetPluginFactory.
  Vst3Module(std::shared_ptr<void> handle, IPluginFactory* factory)
      : handle_(std::move(handle)), factory_(factory) {}
  // The factory is released before the module's exit function runs. The library itself is closed
  // only when handle_ and every plugin's copy of it are gone.
  ~Vst3Module() override {
    factory_->release();
    exit_vst3_module(handle_);
  }

  // Creates the first class whose hex id equals id, or the first readable class when id is empty.
  // A class that fails set-up ends the search with an error rather than moving on to the next
  // class.
  std::unique_ptr<HostedPlugin> create(const std::string& id, std::string& error) override {
    const std::int32_t n = factory_->countClasses();
    for (std::int32_t i = 0; i < n; ++i) {
      PClassInfo ci{};
      if (factory_->getClassInfo(i, &ci) != kResultOk) continue;
      if (!id.empty() && hex_id(ci.cid) != id) continue;
      // The plugin gets a copy of the handle and its own factory reference, so it does not depend
      // on this object's lifetime for either.
      auto plugin = std::make_unique<Vst3Plugin>(handle_, factory_, class_info(factory_, i));
      if (!plugin->create(ci.cid)) {
        error = "the component could not be created and set up";
        return nullptr;
      }
      return plugin;
    }
    // Also reached with an empty id when no class info could be read.
    error = "no class with id '" + id + "'";
    return nullptr;
  }

  std::vector<PluginInfo> plugins() override {
    std::vector<PluginInfo> out;
    // Every class gets an entry, even one that class_info could not fill.
    for (std::int32_t i = 0; i < factory_->countClasses(); ++i) out.push_back(class_info(factory_, i));
    return out;
  }

 private:
  std::shared_ptr<void> handle_;
  IPluginFactory* factory_;
};

}  // namespace

std::shared_ptr<Module> open_vst3_module(const std::string& path, std::string& error) {
  std::string so = path;
  // A path ending in .vst3 with a name before it is a bundle: "/p/Synth.vst3" gives the stem
  // "Synth" and, on Linux, "/p/Synth.vst3/Contents/x86_64-linux/Synth.so". Any other path is
  // loaded as it is.
  if (so.size() > 5 && so.compare(so.size() - 5, 5, ".vst3") == 0) {
    // Both kinds of slash count, so Windows paths split too.
    const std::size_t slash = so.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    so = vst3_bundle_library(path, so.substr(start, so.size() - start - 5));
  }
  std::shared_ptr<void> handle = open_library(so, error);
  if (!handle) return nullptr;
  // The factory symbol is checked before the module is entered, so a library without one is never
  // entered.
  auto get_factory = reinterpret_cast<GetFactoryProc>(library_symbol(handle, "GetPluginFactory"));
  if (!get_factory) {
    error = "GetPluginFactory missing in " + so;
    return nullptr;
  }
  if (!enter_vst3_module(handle, error)) return nullptr;
  // Asked for only after a successful entry; the factory comes with one reference, which
  // Vst3Module takes over.
  IPluginFactory* factory = get_factory();
  if (!factory) {
    error = "GetPluginFactory gave nothing";
    return nullptr;
  }
  // A host asks the factory for its interfaces by their ids in this
  // system's byte order (GUIDs on Windows); a factory that does not know
  // them is unusable there.
  for (const Uid* id : {&iid::FUnknown, &iid::IPluginFactory, &iid::IPluginFactory2, &iid::IPluginFactory3}) {
    void* obj = nullptr;
    if (factory->queryInterface(id->bytes, &obj) != kResultOk || !obj) {
      error = "the factory does not answer the query for interface " + hex_id(id->bytes);
      factory->release();
      return nullptr;
    }
    // Each successful query adds a reference, which is given back at once.
    static_cast<FUnknown*>(obj)->release();
  }
  return std::make_shared<Vst3Module>(handle, factory);
}

}  // namespace mvhost
