// Windows hosts offer VST3 no run loop: the instance's own timer runs the
// work left for the UI thread. A host that initializes on a worker thread
// and makes its UI calls on its UI thread gets that work there, from its
// message loop alone, with no window open and no call of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/window_class_win32.hpp"
#include "support/win32_message_pump.hpp"
#include "support/win32_own_windows.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

TEST(HostLoad, Vst3OwnTimerFollowsTheUiThreadFromTheThreadThatInitialized) {
  std::unique_ptr<Vst3Plugin> v;
  std::thread loader([&] {
    v = std::make_unique<Vst3Plugin>();
    v->component->initialize(nullptr);
  });
  loader.join();  // its message loop, if it had one, is gone
  RecordingHandler handler(true);
  ASSERT_EQ(v->controller->setComponentHandler(&handler), kResultOk);
  std::thread::id ran_on;
  init_patch_waits(*v->core, ran_on);
  EXPECT_TRUE(morvane::testing::pump_messages_until([&] { return ran_on != std::thread::id(); }, 30000))
      << "Init Patch never came from the timer";
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  const Calls calls = handler.log.take();
  ASSERT_GE(calls.size(), 3u);
  for (const auto& [call, thread] : calls) EXPECT_EQ(thread, std::this_thread::get_id()) << call;
  v->component->terminate();
  v->controller->setComponentHandler(nullptr);
}

// A host's handler whose edits take the host's model lock, as a host that
// updates its model from them does. Every call is counted on entry, with
// those that come once the instance was terminated.
class LockingHandler final : public IComponentHandler {
 public:
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (!iid::IComponentHandler.equals(iid) && !iid::FUnknown.equals(iid)) return kNoInterface;
    addRef();
    *obj = static_cast<IComponentHandler*>(this);
    return kResultOk;
  }
  std::uint32_t addRef() override { return static_cast<std::uint32_t>(++refs); }
  std::uint32_t release() override { return static_cast<std::uint32_t>(--refs); }
  tresult beginEdit(ParamID) override { return enter(), kResultOk; }
  tresult performEdit(ParamID, ParamValue) override {
    enter();
    if (++performs == lock_at_perform) {
      SetEvent(perform_waits);
      in_waiting_perform = true;
      got_lock = model.try_lock_for(std::chrono::seconds(10));
      refs_in_waiting_perform = refs.load();
      if (got_lock) model.unlock();
      in_waiting_perform = false;
    }
    return kResultOk;
  }
  tresult endEdit(ParamID) override { return enter(), kResultOk; }
  tresult restartComponent(std::int32_t) override { return enter(), kResultOk; }

  std::timed_mutex model;  // the host's model lock
  int lock_at_perform = 5;
  HANDLE perform_waits = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> refs{0};
  std::atomic<int> performs{0};
  std::atomic<bool> terminated{false};  // set by the host once terminate returned
  std::atomic<int> calls_after_terminate{0};
  std::atomic<bool> in_waiting_perform{false};
  std::atomic<bool> got_lock{false};
  std::atomic<int> refs_in_waiting_perform{-1};

 private:
  void enter() { calls_after_terminate += terminated ? 1 : 0; }
};

// The instance's own timer runs Init Patch's gestures on the UI thread (no
// window open) and, at the fifth performEdit, waits for the host's model
// lock. A worker of the host's holds that lock while it ends the instance:
// setProcessing(false), setActive(false), setComponentHandler(nullptr),
// terminate, and its releases. Nothing of that waits for the tick; the tick
// goes on once the host lets go of its lock, makes no host call after
// terminate, keeps the handler it is calling counted, and the component it
// holds goes only at its end.
TEST(HostLoad, Vst3EndedOnAWorkerHoldingTheLockThatTheTicksHostCallWaitsFor) {
  const auto previous = platform::set_thread_violation_handler(record_violation);  // the worker's calls
  const auto ui = std::this_thread::get_id();
  auto v = std::make_unique<Vst3Plugin>();
  ASSERT_EQ(v->component->initialize(nullptr), kResultOk);
  LockingHandler handler;
  ASSERT_TRUE(handler.perform_waits);
  ASSERT_EQ(v->controller->setComponentHandler(&handler), kResultOk);
  ASSERT_EQ(v->component->setActive(1), kResultOk);
  ASSERT_EQ(v->processor->setProcessing(1), kResultOk);
  std::atomic<bool> gestures_done{false};
  std::atomic<bool> destroyed{false};
  std::atomic<bool> destroyed_during_the_wait{false};
  std::atomic<bool> destroyed_before_the_gestures_ended{false};
  std::thread::id gestures_on, destroyed_on;
  FakeCore& core = *v->core;
  core.on_destroyed = [&] {
    destroyed_on = std::this_thread::get_id();
    destroyed_during_the_wait = handler.in_waiting_perform.load();
    destroyed_before_the_gestures_ended = !gestures_done;
    destroyed = true;
  };
  core.ui_work = [&core, &gestures_on, &gestures_done] {
    gestures_on = std::this_thread::get_id();
    for (int i = 0; i < 8; ++i) {
      core.handle->begin_parameter_gesture("alpha");
      core.handle->set_parameter_normalized("alpha", 0.1f * static_cast<float>(i));
      core.handle->end_parameter_gesture("alpha");
    }
    gestures_done = true;
  };
  std::atomic<bool> perform_seen{false};
  std::atomic<bool> host_done{false};
  std::thread host([&] {
    const std::lock_guard model(handler.model);
    perform_seen = WaitForSingleObject(handler.perform_waits, 20000) == WAIT_OBJECT_0;
    v->processor->setProcessing(0);
    v->component->setActive(0);
    v->controller->setComponentHandler(nullptr);
    v->component->terminate();
    handler.terminated = true;
    v->processor->release();
    v->controller->release();
    v->component->release();
    v->processor = nullptr;
    v->controller = nullptr;
    v->component = nullptr;
    host_done = true;
  });
  const bool ended = morvane::testing::pump_messages_until([&] { return host_done && destroyed; }, 40000);
  if (host_done) {
    host.join();
  } else {
    host.detach();
    (void)v.release();  // the worker still uses it
  }
  platform::set_thread_violation_handler(previous);
  {
    std::lock_guard lock(violations_mutex);
    violations.clear();
  }
  ASSERT_TRUE(ended) << "the host's worker or the tick never finished";
  EXPECT_TRUE(perform_seen);
  EXPECT_EQ(gestures_on, ui);
  EXPECT_TRUE(handler.got_lock) << "the tick's performEdit waited for the host's lock in vain";
  EXPECT_EQ(handler.calls_after_terminate, 0);
  EXPECT_GE(handler.refs_in_waiting_perform, 1) << "the handler under call was let go";
  EXPECT_EQ(handler.refs, 0);
  EXPECT_EQ(destroyed_on, ui);
  EXPECT_FALSE(destroyed_during_the_wait);
  EXPECT_FALSE(destroyed_before_the_gestures_ended);
  CloseHandle(handler.perform_waits);
}

// A host whose UI calls come on two threads at once while a third ends the
// instance: our timer is moved and ended by all three together. Each round
// ends with every handler let go, the instance gone, and no window of our
// timer's class left once those threads have ended.
TEST(HostLoad, Vst3OwnTimerMovedOnTwoThreadsWhileAThirdTerminates) {
  constexpr int kRounds = 50;
  const auto previous = platform::set_thread_violation_handler(record_violation);
  int rounds_failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto v = std::make_unique<Vst3Plugin>();
    ASSERT_EQ(v->component->initialize(nullptr), kResultOk);
    bool destroyed = false;
    v->core->on_destroyed = [&] { destroyed = true; };
    CountedHandler first, second;
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(go);
    std::thread a([&] { WaitForSingleObject(go, 10000), v->controller->setComponentHandler(&first); });
    std::thread b([&] { WaitForSingleObject(go, 10000), v->controller->setComponentHandler(&second); });
    std::thread c([&] { WaitForSingleObject(go, 10000), v->component->terminate(); });
    SetEvent(go);
    a.join();
    b.join();
    c.join();
    CloseHandle(go);
    v->controller->setComponentHandler(nullptr);
    v.reset();
    const platform::Win32WindowClass timer_class = platform::timer_window_class(nullptr);
    const bool windows_went = morvane::testing::pump_messages_until(
        [&] { return !morvane::testing::own_message_window_left(timer_class.name); }, 10000);
    const bool ok = destroyed && first.refs == 0 && second.refs == 0 && windows_went;
    EXPECT_TRUE(ok) << "round " << round << ": destroyed " << destroyed << ", references held " << first.refs << " and "
                    << second.refs << ", timer windows gone " << windows_went;
    rounds_failed += !ok;
    if (rounds_failed > 2) break;
  }
  platform::set_thread_violation_handler(previous);
  std::lock_guard lock(violations_mutex);
  violations.clear();
}

}  // namespace
}  // namespace morvane::wrapper::testing
