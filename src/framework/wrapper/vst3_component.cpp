// The VST3 component, which is its own edit controller. In order: stream
// helpers, FUnknown and IPluginBase, IComponent (buses, activation, state),
// IAudioProcessor (arrangements, processing), then IEditController
// (parameters, texts, plain values, the component handler).
#include "framework/wrapper/vst3_component.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "framework/wrapper/audio_layouts.hpp"
#include "framework/wrapper/stepped_values.hpp"
#include "framework/wrapper/text_fields.hpp"
#include "framework/wrapper/vst3_view.hpp"
#include "framework/wrapper/host_entry.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {

using namespace vst3;

namespace {

// Every method a host calls runs through host_entry (host_entry.hpp) with
// its thread as VST3 states it and kInternalError (or the type's zero) for
// failure.
//
// What the editor's threads change is only marked (Vst3EditNotifier), and
// what they hand to the UI thread (Init Patch's gestures) waits for it; the
// view's timer runs both. With no view open, a Linux host's run loop is
// there only when its context offers one (IPluginFactory3::setHostContext,
// or the context initialize gets): a timer of ours on it then runs them.
// Windows hosts offer none: a timer of our own on the UI thread's message
// loop does. Without either nothing ticks, so the UI-thread calls that a
// host keeps making without a window (the controller's reads, getState as
// it saves, activation, a new component handler, createView) first catch
// up: the waiting work runs, and restartComponent and setDirty reach the
// host, at its next such call at the latest.
//
// Never inside the host's own set or load (setParamNormalized, setState,
// setComponentState): edits sent back from there contradict the host, and
// some hosts fail on them. Never off the UI thread (the thread of the host's
// UI calls, see vst3_ui_thread.hpp): a host calling from another thread only
// gets its answer. A state the host loads itself drops what the editor still
// had queued and covers what it marked.
//
// No lock of ours is held across a call into the host: a host may take its
// own lock in its callbacks and call us under it from another thread.
constexpr EntryThread kUiThread = EntryThread::Main;
constexpr EntryThread kProcessThread = EntryThread::Audio;
constexpr EntryThread kAnyThread = EntryThread::Any;
constexpr std::uint64_t kNoticePeriodMs = 50;

constexpr SpeakerArrangement kMono = 1ull << 19;  // the centre-mono speaker
constexpr SpeakerArrangement kStereo = 0x3;       // left and right

// A default arrangement for a channel count we offer.
SpeakerArrangement arrangement_for(std::uint32_t channels) {
  if (channels == 1) return kMono;
  if (channels == 2) return kStereo;
  return channels >= 64 ? ~0ull : ((1ull << channels) - 1);
}

Transport read_transport(const ProcessContext* ctx) {
  Transport out;
  if (!ctx) return out;
  out.playing = (ctx->state & ProcessContext::kPlaying) != 0;
  if (ctx->state & ProcessContext::kTempoValid) out.tempo = ctx->tempo;
  if (ctx->state & ProcessContext::kTimeSigValid) {
    out.numerator = ctx->timeSigNumerator;
    out.denominator = ctx->timeSigDenominator;
  }
  return out;
}

// The host's note events, each checked: a failed read, an unknown kind or
// a pitch outside 0..127 is skipped; a negative offset acts at sample 0.
void add_events(InstanceRunner& runner, IEventList* events) {
  if (!events) return;
  const std::int32_t n = events->getEventCount();
  for (std::int32_t i = 0; i < n; ++i) {
    Event e{};
    if (events->getEvent(i, e) != kResultOk) continue;
    const auto time = static_cast<std::uint32_t>(std::max(0, e.sampleOffset));
    if (e.type == Event::kNoteOnEvent && e.noteOn.pitch >= 0 && e.noteOn.pitch <= 127) {
      runner.add_note(time, NoteKind::On, static_cast<std::uint8_t>(e.noteOn.pitch));
    } else if (e.type == Event::kNoteOffEvent && e.noteOff.pitch >= 0 && e.noteOff.pitch <= 127) {
      runner.add_note(time, NoteKind::Off, static_cast<std::uint8_t>(e.noteOff.pitch));
    }
  }
}

// The host's parameter changes, each checked: a missing queue, an unknown
// id or a failed point read is skipped, a value that is not a number too;
// values outside 0..1 are held to it.
void add_parameter_changes(InstanceRunner& runner, IParameterChanges* changes) {
  if (!changes) return;
  const std::int32_t n = changes->getParameterCount();
  for (std::int32_t i = 0; i < n; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) continue;
    auto index = runner.ids().index_of(queue->getParameterId());
    if (!index) continue;
    const std::int32_t points = queue->getPointCount();
    for (std::int32_t k = 0; k < points; ++k) {
      std::int32_t offset = 0;
      ParamValue value = 0;
      if (queue->getPoint(k, offset, value) != kResultOk || !std::isfinite(value)) continue;
      runner.add_param(static_cast<std::uint32_t>(std::max(0, offset)), *index, std::clamp(value, 0.0, 1.0));
    }
  }
}

bool read_all(IBStream* stream, std::vector<std::uint8_t>& bytes) {
  if (!stream) return false;
  std::uint8_t chunk[16384];
  for (;;) {
    std::int32_t got = 0;
    if (stream->read(chunk, sizeof(chunk), &got) != kResultOk) return !bytes.empty() || got > 0;
    // A short read is not the end: streams may hand out data in pieces.
    if (got <= 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

bool write_all(IBStream* stream, std::vector<std::uint8_t>& bytes) {
  if (!stream) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::int32_t wrote = 0;
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
    if (stream->write(bytes.data() + done, n, &wrote) != kResultOk || wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

bool Vst3EditNotifier::set_handler(IComponentHandler* handler) {
  {
    const std::lock_guard lock(mutex_);
    if (handler_.get() == handler) return false;
  }
  // Counted before it is shared; the host's release comes with the last copy
  // (a call under way may hold one), never under our lock.
  Handler fresh;
  if (handler) {
    handler->addRef();
    fresh = Handler(handler, [](IComponentHandler* h) { h->release(); });
  }
  {
    const std::lock_guard lock(mutex_);
    handler_.swap(fresh);
  }
  return true;  // the one before is let go here
}

void Vst3EditNotifier::begin_edit(std::uint32_t, std::uint32_t id) {
  MV_EXPECT_THREAD(MainThread, "IComponentHandler::beginEdit");
  if (const Handler h = handler()) h->beginEdit(id);
}

void Vst3EditNotifier::perform_edit(std::uint32_t, std::uint32_t id, double normalized) {
  MV_EXPECT_THREAD(MainThread, "IComponentHandler::performEdit");
  if (const Handler h = handler()) h->performEdit(id, normalized);
}

void Vst3EditNotifier::end_edit(std::uint32_t, std::uint32_t id) {
  MV_EXPECT_THREAD(MainThread, "IComponentHandler::endEdit");
  if (const Handler h = handler()) h->endEdit(id);
}

void Vst3EditNotifier::announce() {
  MV_EXPECT_THREAD(MainThread, "IComponentHandler::restartComponent");
  if (const Handler h = handler()) h->restartComponent(vst3::IComponentHandler::kParamValuesChanged);
}

bool Vst3EditNotifier::set_dirty() {
  MV_EXPECT_THREAD(MainThread, "IComponentHandler2::setDirty");
  const Handler h = handler();
  if (!h) return true;
  void* obj = nullptr;
  if (h->queryInterface(vst3::iid::IComponentHandler2.bytes, &obj) != vst3::kResultOk || !obj) return false;
  auto* handler2 = static_cast<vst3::IComponentHandler2*>(obj);
  handler2->setDirty(1);
  handler2->release();
  return true;
}

tresult Vst3NoticeTimer::queryInterface(const TUID iid, void** obj) {
  return host_entry("FUnknown::queryInterface", kAnyThread, tresult{kNoInterface}, [&]() -> tresult {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!iid::FUnknown.equals(iid) && !iid::ITimerHandler.equals(iid)) return kNoInterface;
    *obj = static_cast<ITimerHandler*>(this);
    return kResultOk;
  });
}

void Vst3NoticeTimer::onTimer() { tick_(); }

void Vst3Component::catch_up_on_ui_thread() {
  // Not once terminated: what waits stays for an instance initialized again.
  if (notifier_.calls_stopped()) return;
  ui_thread_.run_turn([&] {
    runner_.core().run_ui_work();
    // A claim of the UI thread by another thread meanwhile: it delivers.
    if (on_ui_thread()) notifier_.deliver_pending();
  });
}

Vst3Component::Vst3Component(const PluginDefinition& def, FUnknown* host_context)
    : def_(def), runner_(def.create_core()),
      ui_thread_(static_cast<std::uint32_t>(kNoticePeriodMs),
                 {[this] { return refs_.try_add(); },
                  [this] { host_entry("Vst3Component::own_timer", kUiThread, [&] { catch_up_on_ui_thread(); }); },
                  [this] { release(); }}),
      arrangement_(arrangement_for(def.output_channel_counts[0])), host_context_(host_context) {
  if (host_context_) host_context_->addRef();
  runner_.core().attach_host_state(std::make_shared<WrapperHostStateHandle>(runner_, notifier_, gate_));
}

Vst3Component::~Vst3Component() {
  // The editor's threads are shut out before anything they reach goes (the
  // view, which holds the component, is gone already).
  gate_->close();
  stop_notice_timer();
  if (host_context_) host_context_->release();
  notifier_.set_handler(nullptr);
}

// The run loop of the factory's host context, else of the context
// initialize gets (hosts that offer one give it through either), else our
// own timer on the UI thread's loop where the system has one.
void Vst3Component::start_notice_timer(FUnknown* context) {
  for (FUnknown* offer : {host_context_, context}) {
    if (run_loop_ || !offer) continue;
    void* loop = nullptr;
    if (offer->queryInterface(iid::IRunLoop.bytes, &loop) != kResultOk || !loop) continue;
    run_loop_ = static_cast<IRunLoop*>(loop);
    if (run_loop_->registerTimer(&notice_timer_, kNoticePeriodMs) != kResultOk) {
      run_loop_->release();
      run_loop_ = nullptr;
    }
  }
  if (!run_loop_) ui_thread_.start_own_timer();
}

void Vst3Component::stop_notice_timer() {
  ui_thread_.stop_own_timer();
  if (!run_loop_) return;
  run_loop_->unregisterTimer(&notice_timer_);
  run_loop_->release();
  run_loop_ = nullptr;
}

tresult Vst3Component::queryInterface(const TUID iid, void** obj) {
  return host_entry("FUnknown::queryInterface", kAnyThread, tresult{kNoInterface}, [&]() -> tresult {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (iid::FUnknown.equals(iid) || iid::IPluginBase.equals(iid) || iid::IComponent.equals(iid)) {
      *obj = static_cast<IComponent*>(this);
    } else if (iid::IAudioProcessor.equals(iid)) {
      *obj = static_cast<IAudioProcessor*>(this);
    } else if (iid::IEditController.equals(iid)) {
      *obj = static_cast<IEditController*>(this);
    } else if (iid::IProcessContextRequirements.equals(iid)) {
      *obj = static_cast<IProcessContextRequirements*>(this);
    } else {
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  });
}

std::uint32_t Vst3Component::addRef() { return refs_.add(); }

std::uint32_t Vst3Component::release() { return refs_.release(this); }

tresult Vst3Component::initialize(FUnknown* context) {
  if (!host_entry("IPluginBase::initialize", kAnyThread, false, [&] { return ui_thread_.initialized_here(), true; }))
    return kInternalError;
  return ui_entry("IPluginBase::initialize", tresult{kInternalError}, [&]() -> tresult {
    notifier_.resume_calls();  // a host may initialize again after terminate
    start_notice_timer(context);
    return kResultOk;
  });
}

tresult Vst3Component::terminate() {
  return ui_entry("IPluginBase::terminate", tresult{kInternalError}, [&]() -> tresult {
    // First, and waiting for nothing: a tick or catch-up under way on the UI
    // thread (maybe inside a host call that waits for this thread) makes no
    // host call after its current one.
    notifier_.stop_calls();
    stop_notice_timer();
    runner_.reclaim();
    return kResultOk;
  });
}

// The component is its own controller: hosts find IEditController on it.
tresult Vst3Component::getControllerClassId(TUID) {
  return ui_entry("IComponent::getControllerClassId", tresult{kInternalError}, [&]() -> tresult {
    return kResultFalse;
  });
}
tresult Vst3Component::setIoMode(std::int32_t) {
  return ui_entry("IComponent::setIoMode", tresult{kInternalError}, [&]() -> tresult {
    return kResultOk;
  });
}

std::int32_t Vst3Component::getBusCount(std::int32_t type, std::int32_t dir) {
  return ui_entry("IComponent::getBusCount", std::int32_t{0}, [&]() -> std::int32_t {
    if (type == kAudio) return dir == kOutput ? 1 : 0;
    if (type == kEvent) return dir == kInput ? 1 : 0;
    return 0;
  });
}

tresult Vst3Component::getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index,
                                  BusInfo& bus) {
  return ui_entry("IComponent::getBusInfo", tresult{kInternalError}, [&]() -> tresult {
    if (index != 0) return kInvalidArgument;
    std::memset(&bus, 0, sizeof(bus));
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = kBusDefaultActive;
    if (type == kAudio && dir == kOutput) {
      bus.channelCount = static_cast<std::int32_t>(channel_count());
      copy_text_utf16(bus.name, 128, kMainOutputName);
      return kResultOk;
    }
    if (type == kEvent && dir == kInput) {
      bus.channelCount = 16;
      copy_text_utf16(bus.name, 128, def_.identity.note_port_name);
      return kResultOk;
    }
    return kInvalidArgument;
  });
}

tresult Vst3Component::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
  return ui_entry("IComponent::getRoutingInfo", tresult{kInternalError}, [&]() -> tresult {
    return kNotImplemented;
  });
}

tresult Vst3Component::activateBus(std::int32_t type, std::int32_t dir, std::int32_t index,
                                   TBool) {
  return ui_entry("IComponent::activateBus", tresult{kInternalError}, [&]() -> tresult {
    return getBusCount(type, dir) > index && index >= 0 ? kResultOk : kInvalidArgument;
  });
}

tresult Vst3Component::setActive(TBool state) {
  return ui_entry("IComponent::setActive", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    if (state) {
      runner_.activate(channel_count(), sample_rate_);
    } else {
      runner_.deactivate();
    }
    return kResultOk;
  });
}

tresult Vst3Component::setState_impl(IBStream* state) {
  return ui_entry("IComponent::setState", tresult{kInternalError}, [&] { return load_from_host(state, false); });
}

tresult Vst3Component::load_from_host(IBStream* stream, bool for_controller) {
  std::vector<std::uint8_t> bytes;
  if (!read_all(stream, bytes)) return kResultFalse;
  if (for_controller) {
    const std::lock_guard restored(restored_mutex_);
    if (bytes == last_restored_) return kResultOk;
  }
  // Bytes that cannot be read change nothing: the editor's queued work and
  // every value stay as they were.
  std::string error;
  std::unique_ptr<ReadState> read = runner_.read_state(bytes, error);
  if (!read) {
    MV_LOG_ERROR("morvane", "Could not load the plug-in state: {}", error);
    return kResultFalse;
  }
  // The host's state stands: what the editor queued before it is dropped
  // (Init Patch waiting for the UI thread included).
  const bool announce_now = !for_controller && on_ui_thread();
  runner_.core().host_load([&] {
    // Loads on two threads apply one after the other, each with its bytes
    // and its marks: the last to apply leaves its own as the state in force.
    const std::lock_guard restored(restored_mutex_);
    runner_.load_state(*read);
    last_restored_ = std::move(bytes);
    notifier_.host_load_applied(!for_controller, announce_now);
  });
  // The loaded values are readable from now on (the engine may wait for the
  // end of the next block). No lock of ours is held: the host may answer
  // restartComponent with a load, on this thread or on one that holds a lock
  // this call waits for.
  if (announce_now) notifier_.announce_loaded();
  return kResultOk;
}

tresult Vst3Component::getState_impl(IBStream* state) {
  return ui_entry("IComponent::getState", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    std::vector<std::uint8_t> bytes = runner_.save_state();
    return write_all(state, bytes) ? kResultOk : kResultFalse;
  });
}

// ---- audio processor ----
tresult Vst3Component::setBusArrangements(SpeakerArrangement*, std::int32_t num_ins,
                                          SpeakerArrangement* outputs, std::int32_t num_outs) {
  return ui_entry("IAudioProcessor::setBusArrangements", tresult{kInternalError}, [&]() -> tresult {
    if (runner_.activated()) return kResultFalse;
    if (num_ins != 0 || num_outs != 1 || !outputs) return kResultFalse;
    const auto channels = static_cast<std::uint32_t>(std::popcount(outputs[0]));
    if (!offers_channel_count(def_.output_channel_counts, channels)) return kResultFalse;
    arrangement_ = outputs[0];
    return kResultTrue;
  });
}

tresult Vst3Component::getBusArrangement(std::int32_t dir, std::int32_t index,
                                         SpeakerArrangement& arr) {
  return ui_entry("IAudioProcessor::getBusArrangement", tresult{kInternalError}, [&]() -> tresult {
    if (dir != kOutput || index != 0) return kInvalidArgument;
    arr = arrangement_;
    return kResultOk;
  });
}

tresult Vst3Component::canProcessSampleSize(std::int32_t size) {
  return ui_entry("IAudioProcessor::canProcessSampleSize", tresult{kInternalError}, [&]() -> tresult {
    return size == kSample32 ? kResultTrue : kResultFalse;
  });
}

std::uint32_t Vst3Component::getLatencySamples() {
  return ui_entry("IAudioProcessor::getLatencySamples", std::uint32_t{0}, [&]() -> std::uint32_t {
    return 0;
  });
}

tresult Vst3Component::setupProcessing(ProcessSetup& setup) {
  return ui_entry("IAudioProcessor::setupProcessing", tresult{kInternalError}, [&]() -> tresult {
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    sample_rate_ = setup.sampleRate;
    return kResultOk;
  });
}

tresult Vst3Component::setProcessing(TBool state) {
  return host_entry("IAudioProcessor::setProcessing", kProcessThread, tresult{kInternalError}, [&]() -> tresult {
    if (state) {
      runner_.start_processing();
    } else {
      runner_.stop_processing();
    }
    return kResultOk;
  });
}

tresult Vst3Component::process(ProcessData& data) {
  return host_entry("IAudioProcessor::process", kProcessThread, tresult{kInternalError}, [&]() -> tresult {
    runner_.begin_block(read_transport(data.processContext));
    add_events(runner_, data.inputEvents);
    add_parameter_changes(runner_, data.inputParameterChanges);
    float* const* outputs = nullptr;
    std::uint32_t channels = 0;
    if (data.numOutputs > 0 && data.outputs && data.outputs[0].channelBuffers32 &&
        data.symbolicSampleSize == kSample32) {
      outputs = data.outputs[0].channelBuffers32;
      channels = static_cast<std::uint32_t>(std::max(0, data.outputs[0].numChannels));
      data.outputs[0].silenceFlags = 0;
    }
    runner_.run_block(outputs ? outputs : kNoOutputs, channels,
                      static_cast<std::uint32_t>(std::max(0, data.numSamples)));
    return kResultOk;
  });
}

std::uint32_t Vst3Component::getTailSamples() {
  return ui_entry("IAudioProcessor::getTailSamples", std::uint32_t{0}, [&]() -> std::uint32_t {
    return 0;
  });
}

std::uint32_t Vst3Component::channel_count() const {
  return static_cast<std::uint32_t>(std::popcount(arrangement_));
}

std::uint32_t Vst3Component::getProcessContextRequirements() {
  return ui_entry("IProcessContextRequirements::getProcessContextRequirements", std::uint32_t{0}, [&]() -> std::uint32_t {
    return IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTimeSignature |
           IProcessContextRequirements::kNeedTransportState;
  });
}

// ---- edit controller ----
tresult Vst3Component::setComponentState(IBStream* state) {
  // The controller shares the component's parameters, so the state the host
  // just gave the component needs no second restore; other bytes are
  // restored in full, as setState does.
  return ui_entry("IEditController::setComponentState", tresult{kInternalError},
                  [&] { return load_from_host(state, true); });
}

// Everything lives in the component state; the controller has none of its own.
tresult Vst3Component::IEditController_setState(IBStream*) {
  return ui_entry("IEditController::setState", tresult{kInternalError}, [&]() -> tresult {
    return kResultOk;
  });
}
tresult Vst3Component::IEditController_getState(IBStream*) {
  return ui_entry("IEditController::getState", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    return kResultOk;
  });
}

std::int32_t Vst3Component::getParameterCount() {
  return ui_entry("IEditController::getParameterCount", std::int32_t{0}, [&]() -> std::int32_t {
    catch_up_on_ui_thread();
    return static_cast<std::int32_t>(runner_.param_count());
  });
}

tresult Vst3Component::getParameterInfo(std::int32_t index, ParameterInfo& info) {
  return ui_entry("IEditController::getParameterInfo", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    if (index < 0 || static_cast<std::uint32_t>(index) >= runner_.param_count()) return kInvalidArgument;
    const ParamInfo& p = runner_.core().parameters()[index];
    std::memset(&info, 0, sizeof(info));
    info.id = runner_.ids().host_id(static_cast<std::uint32_t>(index));
    copy_text_utf16(info.title, 128, p.name);
    copy_text_utf16(info.shortTitle, 128, p.name);
    info.units[0] = u'\0';
    info.stepCount = static_cast<std::int32_t>(p.step_count);
    info.defaultNormalizedValue = p.default_normalized;
    info.unitId = 0;
    if (p.hidden) {
      info.flags = ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly;
    } else if (p.automatable) {
      info.flags = ParameterInfo::kCanAutomate;
    }
    return kResultOk;
  });
}

tresult Vst3Component::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
  return ui_entry("IEditController::getParamStringByValue", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    auto index = runner_.ids().index_of(id);
    if (!index || !string) return kInvalidArgument;
    auto text = runner_.core().value_text(*index, value);
    if (!text) return kResultFalse;
    copy_text_utf16(string, 128, *text);
    return kResultOk;
  });
}

tresult Vst3Component::getParamValueByString(ParamID id, char16* string, ParamValue& value) {
  return ui_entry("IEditController::getParamValueByString", tresult{kInternalError}, [&]() -> tresult {
    catch_up_on_ui_thread();
    auto index = runner_.ids().index_of(id);
    if (!index || !string) return kInvalidArgument;
    char utf8[512];
    utf16_to_utf8(string, 128, utf8, sizeof(utf8));
    auto normalized = runner_.core().text_to_normalized(*index, utf8);
    if (!normalized) return kResultFalse;
    value = *normalized;
    return kResultOk;
  });
}

// Plain values of stepped parameters are the whole step numbers 0..steps
// that the normalized values stand for.
ParamValue Vst3Component::normalizedParamToPlain(ParamID id, ParamValue value) {
  return ui_entry("IEditController::normalizedParamToPlain", ParamValue{0.0}, [&]() -> ParamValue {
    catch_up_on_ui_thread();
    auto index = runner_.ids().index_of(id);
    if (!index) return value;
    return to_host_units(runner_.core().parameters()[*index].step_count, value);
  });
}

ParamValue Vst3Component::plainParamToNormalized(ParamID id, ParamValue plain) {
  return ui_entry("IEditController::plainParamToNormalized", ParamValue{0.0}, [&]() -> ParamValue {
    catch_up_on_ui_thread();
    auto index = runner_.ids().index_of(id);
    if (!index) return plain;
    const std::uint32_t steps = runner_.core().parameters()[*index].step_count;
    const double n = from_host_units(steps, plain);
    return n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
  });
}

ParamValue Vst3Component::getParamNormalized(ParamID id) {
  return ui_entry("IEditController::getParamNormalized", ParamValue{0.0}, [&]() -> ParamValue {
    catch_up_on_ui_thread();
    auto index = runner_.ids().index_of(id);
    return index ? runner_.core().normalized(*index) : 0.0;
  });
}

// The host's own set: no catch-up here (nothing goes back to the host from
// inside it).
tresult Vst3Component::setParamNormalized(ParamID id, ParamValue value) {
  return ui_entry("IEditController::setParamNormalized", tresult{kInternalError}, [&]() -> tresult {
    auto index = runner_.ids().index_of(id);
    if (!index || !std::isfinite(value)) return kInvalidArgument;
    runner_.set_param_now(*index, std::clamp(value, 0.0, 1.0));
    return kResultOk;
  });
}

// A null handler is the host letting go, often on the thread that ends the
// instance: it names no UI thread (our timer stays where its ticks come
// from) and has nothing to catch up with.
tresult Vst3Component::setComponentHandler(IComponentHandler* handler) {
  if (!handler) {
    return ui_entry("IEditController::setComponentHandler", tresult{kInternalError}, [&]() -> tresult {
      notifier_.set_handler(nullptr);
      return kResultOk;
    });
  }
  return ui_call("IEditController::setComponentHandler", tresult{kInternalError}, [&]() -> tresult {
    if (notifier_.set_handler(handler)) catch_up_on_ui_thread();
    return kResultOk;
  });
}

IPlugView* Vst3Component::createView(FIDString name) {
  return ui_call("IEditController::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
    catch_up_on_ui_thread();
    if (!name || std::strcmp(name, "editor") != 0) return nullptr;
    EditorView* editor = runner_.core().editor_view();
    if (!editor) return nullptr;
    return new_vst3_view(static_cast<IComponent*>(this), runner_.core(), *editor, &ui_thread_);
  });
}

}  // namespace morvane::wrapper
