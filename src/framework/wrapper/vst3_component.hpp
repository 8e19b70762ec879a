#pragma once
// One VST3 class: the audio component, which is also its own edit controller.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <thread>
#include <vector>

#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/vst3_ref_count.hpp"
#include "framework/wrapper/vst3_ui_thread.hpp"
#include "framework/wrapper/host_entry.hpp"
#include "framework/wrapper/instance_gate.hpp"
#include "framework/wrapper/instance_runner.hpp"
#include "framework/wrapper/wrapper_host_state.hpp"
#include "platform/thread_checks.hpp"

namespace morvane::wrapper {

// IComponent and IEditController both declare setState / getState with one
// signature; these shims give each its own override.
class ComponentStateShim : public vst3::IComponent {
 public:
  vst3::tresult setState(vst3::IBStream* s) final { return IComponent_setState(s); }
  vst3::tresult getState(vst3::IBStream* s) final { return IComponent_getState(s); }
  virtual vst3::tresult IComponent_setState(vst3::IBStream* s) = 0;
  virtual vst3::tresult IComponent_getState(vst3::IBStream* s) = 0;

 protected:
  ~ComponentStateShim() = default;
};

class ControllerStateShim : public vst3::IEditController {
 public:
  vst3::tresult setState(vst3::IBStream* s) final { return IEditController_setState(s); }
  vst3::tresult getState(vst3::IBStream* s) final { return IEditController_getState(s); }
  virtual vst3::tresult IEditController_setState(vst3::IBStream* s) = 0;
  virtual vst3::tresult IEditController_getState(vst3::IBStream* s) = 0;

 protected:
  ~ControllerStateShim() = default;
};

// Edits the editor makes reach a VST3 host through its component handler,
// from the UI thread. A state the editor set (possibly on a worker thread) is
// only marked; the UI thread announces it when it next calls deliver_pending
// (the editor's timer, or the host's next call on the UI thread while no
// window is open): restartComponent for the values, and setDirty when the
// handler offers IComponentHandler2, so the project counts as modified.
//
// The host may replace or drop its handler on any thread while the UI thread
// calls it: each call runs on a counted copy taken under a short lock, which
// is never held across a call into the host. Once the instance is
// terminated no call begins (one under way finishes) until it is
// initialized again.
class Vst3EditNotifier final : public HostEditNotifier {
 public:
  // Holds `handler` counted (null: none), letting go of the one before.
  // False when it is the one held already. Any thread.
  bool set_handler(vst3::IComponentHandler* handler);
  // terminate: no call into the host begins from here on; initialize: they may again.
  void stop_calls() { set_stopped(true); }
  void resume_calls() { set_stopped(false); }
  bool calls_stopped() const {
    const std::lock_guard lock(mutex_);
    return stopped_;
  }
  // Out of line: calls into the host's handler are compiled in the VST3 layer only.
  void begin_edit(std::uint32_t, std::uint32_t id) override;
  void perform_edit(std::uint32_t, std::uint32_t id, double normalized) override;
  void end_edit(std::uint32_t, std::uint32_t id) override;
  void values_changed() override {
    values_pending_.store(true, std::memory_order_release);
    dirty_pending_.store(true, std::memory_order_release);
  }
  void saved_state_changed() override { dirty_pending_.store(true, std::memory_order_release); }
  // Without IComponentHandler2, restartComponent is all the host hears of a
  // change that is no parameter edit.
  void deliver_pending() override {
    if (calls_stopped()) return;  // kept for an instance initialized again
    const bool values = values_pending_.exchange(false, std::memory_order_acq_rel);
    const bool dirty = dirty_pending_.exchange(false, std::memory_order_acq_rel);
    if (values) announce();
    if (dirty && !set_dirty() && !values) announce();
  }
  // The host's own load, as it applies (loads on two threads in their
  // order): what the editor marked is covered, and the project is left as
  // the host has it. A component's state is announced at the UI thread's
  // next turn, or right after the load (`announce_loaded`) when it runs on
  // that thread; the state the host gives the controller needs no
  // announcement (the host made it the controller's).
  void host_load_applied(bool announce_values, bool on_ui_thread) {
    dirty_pending_.store(false, std::memory_order_release);
    values_pending_.store(announce_values && !on_ui_thread, std::memory_order_release);
  }
  // UI thread, no lock of ours held.
  void announce_loaded() { announce(); }

 private:
  using Handler = std::shared_ptr<vst3::IComponentHandler>;
  void announce();
  // False when the handler does not offer IComponentHandler2.
  bool set_dirty();
  // The handler for one call, held while the caller keeps it; null when
  // there is none or calls are stopped. The host's release comes with the
  // last copy dropped, outside the lock.
  Handler handler() const {
    const std::lock_guard lock(mutex_);
    return stopped_ ? nullptr : handler_;
  }
  void set_stopped(bool stopped) {
    const std::lock_guard lock(mutex_);
    stopped_ = stopped;
  }

  mutable std::mutex mutex_;
  Handler handler_;
  bool stopped_ = false;
  std::atomic<bool> values_pending_{false};
  std::atomic<bool> dirty_pending_{false};
};

// A timer on the host's run loop that runs the component's UI-thread work
// (what the editor's threads left for that thread, and telling the host what
// they marked), also while no view is open. Owned by the component, which
// unregisters it before it goes; so it counts no references.
class Vst3NoticeTimer final : public vst3::ITimerHandler {
 public:
  explicit Vst3NoticeTimer(std::function<void()> tick) : tick_(std::move(tick)) {}
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  void onTimer() override;

 private:
  std::function<void()> tick_;
};

class Vst3Component final : public ComponentStateShim,
                            public vst3::IAudioProcessor,
                            public ControllerStateShim,
                            public vst3::IProcessContextRequirements {
 public:
  // `host_context`: the factory's host context (IPluginFactory3), or null.
  Vst3Component(const PluginDefinition& definition, vst3::FUnknown* host_context);
  virtual ~Vst3Component();

  // FUnknown
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  std::uint32_t addRef() override;
  std::uint32_t release() override;

  // IPluginBase
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  // IComponent
  vst3::tresult getControllerClassId(vst3::TUID class_id) override;
  vst3::tresult setIoMode(std::int32_t mode) override;
  std::int32_t getBusCount(std::int32_t type, std::int32_t dir) override;
  vst3::tresult getBusInfo(std::int32_t type, std::int32_t dir, std::int32_t index,
                           vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& in_info, vst3::RoutingInfo& out_info) override;
  vst3::tresult activateBus(std::int32_t type, std::int32_t dir, std::int32_t index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;
  vst3::tresult IComponent_setState(vst3::IBStream* state) override { return setState_impl(state); }
  vst3::tresult IComponent_getState(vst3::IBStream* state) override { return getState_impl(state); }

  // IAudioProcessor
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, std::int32_t num_ins,
                                   vst3::SpeakerArrangement* outputs, std::int32_t num_outs) override;
  vst3::tresult getBusArrangement(std::int32_t dir, std::int32_t index,
                                  vst3::SpeakerArrangement& arr) override;
  vst3::tresult canProcessSampleSize(std::int32_t symbolic_sample_size) override;
  std::uint32_t getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData& data) override;
  std::uint32_t getTailSamples() override;

  // IProcessContextRequirements
  std::uint32_t getProcessContextRequirements() override;

  // IEditController
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  vst3::tresult IEditController_setState(vst3::IBStream* state) override;
  vst3::tresult IEditController_getState(vst3::IBStream* state) override;
  std::int32_t getParameterCount() override;
  vst3::tresult getParameterInfo(std::int32_t param_index, vst3::ParameterInfo& info) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue value_normalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                      vst3::ParamValue& value_normalized) override;
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plain) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* createView(vst3::FIDString name) override;

 private:
  vst3::tresult setState_impl(vst3::IBStream* state);
  // The host's own load (IComponent::setState, setComponentState). Bytes
  // that cannot be read change nothing; a state that loads supersedes what
  // the editor queued. The controller's load (`for_controller`) restores no
  // bytes the component holds already, and announces nothing.
  vst3::tresult load_from_host(vst3::IBStream* stream, bool for_controller);
  vst3::tresult getState_impl(vst3::IBStream* state);
  std::uint32_t channel_count() const;
  // The host's run loop, when its context offers one (Linux hosts may),
  // else a timer of our own on the UI thread's message loop (Windows).
  void start_notice_timer(vst3::FUnknown* context);
  void stop_notice_timer();
  // The timers and the host's UI-thread calls that may answer with edits:
  // see the .cpp's top. Nothing off the UI thread.
  void catch_up_on_ui_thread();
  bool on_ui_thread() const { return ui_thread_.here(); }
  // A host call that belongs on its UI thread. From another thread (some
  // hosts read values or load there) it only answers; the tests' build then
  // counts the thread as none of the host's main thread, so anything in it
  // that needs that thread is reported.
  template <class R, class F>
  R ui_entry(const char* name, R on_failure, F&& work,
             std::source_location where = std::source_location::current()) {
    if (on_ui_thread()) return host_entry(name, EntryThread::Main, on_failure, std::forward<F>(work), where);
    return host_entry(name, EntryThread::Any, on_failure, [&]() -> R {
      MV_THREAD_ROLE(HostOther);
      return work();
    }, where);
  }
  // One of the calls that name the UI thread.
  template <class R, class F>
  R ui_call(const char* name, R on_failure, F&& work,
            std::source_location where = std::source_location::current()) {
    if (!host_entry(name, EntryThread::Any, false, [&] { return ui_thread_.claim(), true; }, where)) return on_failure;
    return ui_entry(name, on_failure, std::forward<F>(work), where);
  }

  const PluginDefinition& def_;
  InstanceRunner runner_;
  Vst3RefCount refs_;
  // The thread of the host's UI calls once one came; until then the one
  // that initialized the instance, or made it. Our own timer's tick holds a
  // reference to the component while it runs, taken only while the count is
  // above zero, so the component outlives a tick under way (and may go at
  // its end, on the UI thread).
  Vst3UiThread ui_thread_;
  vst3::SpeakerArrangement arrangement_;
  double sample_rate_ = 48000.0;
  Vst3EditNotifier notifier_;
  vst3::FUnknown* host_context_ = nullptr;  // counted
  vst3::IRunLoop* run_loop_ = nullptr;      // counted, while the timer is registered
  // Counted for its tick, as our own timer's: a host letting go meanwhile
  // leaves the component to the tick's end.
  Vst3NoticeTimer notice_timer_{[this] {
    if (!refs_.try_add()) return;
    ui_call("ITimerHandler::onTimer", false, [&] { return catch_up_on_ui_thread(), true; });
    release();
  }};
  // Shared with the editor's host-state handle; closed as the component goes.
  std::shared_ptr<InstanceGate> gate_ = std::make_shared<InstanceGate>();
  // The bytes of the last load: a host may load from another thread while
  // its UI thread gives the controller the same state. Held while a load
  // applies (no host call), never across a call into the host.
  std::mutex restored_mutex_;
  std::vector<std::uint8_t> last_restored_;
};

}  // namespace morvane::wrapper
