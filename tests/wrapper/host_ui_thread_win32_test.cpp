// Windows hosts offer VST3 no run loop: the instance's own timer runs the
// work left for the UI thread. A host that initializes on a worker thread
// and makes its UI calls on its UI thread gets that work there, from its
// message loop alone, with no window open and no call of its own. A tick is
// one of the UI thread's turns: a claim of the UI thread meanwhile neither
// waits for it nor runs the work beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/wrapper/param_ids.hpp"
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

// A thread of the host's with a message loop, as a UI thread: it makes the
// calls it is given, in order, and dispatches its messages in between,
// counting the timer messages.
class PumpingHostThread {
 public:
  PumpingHostThread() : thread_([this] { run(); }) {}
  ~PumpingHostThread() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    SetEvent(wake_);
    thread_.join();
    CloseHandle(wake_);
  }
  std::future<void> call(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    SetEvent(wake_);
    return done;
  }
  std::thread::id id() const { return thread_.get_id(); }
  // Whether `n` timer messages were dispatched here within `ms`.
  bool wait_for_timer_messages(int n, int ms) {
    std::unique_lock lock(mutex_);
    return ticked_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return timer_messages_ >= n; });
  }

 private:
  void run() {
    for (;;) {
      std::packaged_task<void()> task;
      {
        const std::lock_guard lock(mutex_);
        if (!tasks_.empty()) {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        } else if (stop_) {
          return;
        }
      }
      if (task.valid()) {
        task();
        continue;
      }
      MsgWaitForMultipleObjectsEx(1, &wake_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
        if (msg.message != WM_TIMER) continue;
        {
          const std::lock_guard lock(mutex_);
          ++timer_messages_;
        }
        ticked_.notify_all();
      }
    }
  }

  const HANDLE wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::mutex mutex_;
  std::condition_variable ticked_;
  std::deque<std::packaged_task<void()>> tasks_;
  int timer_messages_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// A host's handler whose first beginEdit waits until `let_go` is set (as a
// host's handler that waits for something of its own); every call logged
// with its thread.
class HoldingHandler final : public IComponentHandler {
 public:
  explicit HoldingHandler(CallLog& log) : log_(log) {}
  ~HoldingHandler() {
    CloseHandle(held);
    CloseHandle(let_go);
  }
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (iid::IComponentHandler.equals(iid) || iid::FUnknown.equals(iid)) *obj = static_cast<IComponentHandler*>(this);
    return *obj ? kResultOk : kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID id) override {
    log_.add("beginEdit " + std::to_string(id));
    if (began_.exchange(true)) return kResultOk;
    SetEvent(held);
    waited_in_vain = WaitForSingleObject(let_go, 30000) != WAIT_OBJECT_0;
    returned = true;
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue) override {
    return log_.add("performEdit " + std::to_string(id)), kResultOk;
  }
  tresult endEdit(ParamID id) override { return log_.add("endEdit " + std::to_string(id)), kResultOk; }
  tresult restartComponent(std::int32_t) override { return log_.add("restartComponent"), kResultOk; }

  const HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE let_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> returned{false};
  std::atomic<bool> waited_in_vain{false};

 private:
  CallLog& log_;
  std::atomic<bool> began_{false};
};

// Our own timer's tick runs the UI thread's work on thread A and waits in
// the host's beginEdit. Meanwhile the host's UI calls move to thread B, with
// more work left: B's call returns at once, our timer moves to B and its
// ticks there run nothing while A's turn is under way; once that ends, B's
// message loop alone runs what waited.
TEST(HostLoad, Vst3OwnTimerMovedWhileItsTickWaitsInAHostCall) {
  const ParamID alpha = host_param_id("alpha");
  const ParamID beta = host_param_id("beta");
  CallLog log;
  HoldingHandler handler(log);
  ASSERT_TRUE(handler.held && handler.let_go);
  Vst3Plugin v;
  FakeCore& core = *v.core;
  std::atomic<int> inside{0}, most{0};
  std::atomic<bool> beta_ran{false};
  std::thread::id beta_ran_on;
  const HANDLE beta_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(beta_done);
  const auto gesture = [&](const char* param) {
    return [&, param] {
      const int now = ++inside;
      for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
      }
      core.handle->begin_parameter_gesture(param);
      core.handle->set_parameter_normalized(param, 0.5f);
      core.handle->end_parameter_gesture(param);
      --inside;
    };
  };
  PumpingHostThread a, b;
  a.call([&] {
     v.component->initialize(nullptr);
     v.controller->setComponentHandler(&handler);
     core.ui_work = gesture("alpha");  // for A's message loop
   }).wait();
  ASSERT_EQ(WaitForSingleObject(handler.held, 30000), WAIT_OBJECT_0) << "A's timer never ran the work";

  core.ui_work = [&, work = gesture("beta")] {
    beta_ran_on = std::this_thread::get_id();
    work();
    beta_ran = true;
    SetEvent(beta_done);
  };
  std::future<void> claim = b.call([&] {
    IPlugView* view = v.controller->createView("editor");
    if (view) view->release();
  });
  const bool b_returned = claim.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  const bool ticked_on_b = b.wait_for_timer_messages(2, 30000);
  const bool a_was_held = !handler.returned;
  const bool ran_meanwhile = beta_ran;
  SetEvent(handler.let_go);
  const bool b_ran_it = WaitForSingleObject(beta_done, 30000) == WAIT_OBJECT_0;
  EXPECT_TRUE(b_returned) << "B's call waited for A's tick";
  EXPECT_TRUE(ticked_on_b) << "our timer never ticked on B";
  EXPECT_TRUE(a_was_held);
  EXPECT_FALSE(ran_meanwhile) << "B's tick ran the work while A's turn was under way";
  EXPECT_FALSE(handler.waited_in_vain);
  ASSERT_TRUE(b_ran_it) << "the waiting work never came from B's loop";
  EXPECT_EQ(beta_ran_on, b.id());
  EXPECT_EQ(most, 1) << "the UI thread's work ran on two threads at once";
  for (const auto& [call, thread] : log.take()) {
    const bool of_alpha = call.ends_with(" " + std::to_string(alpha));
    EXPECT_TRUE(of_alpha || call.ends_with(" " + std::to_string(beta))) << call;
    EXPECT_EQ(thread, of_alpha ? a.id() : b.id()) << call;
  }
  b.call([&] {
     v.component->terminate();
     v.controller->setComponentHandler(nullptr);
   }).wait();
  CloseHandle(beta_done);
}

// initialize on a worker after the host's UI calls named the UI thread (a
// host that initializes after its first UI calls, or terminates and
// initializes again on a worker): our own timer is made on the UI thread at
// its next call, and the work left for it then runs from its message loop
// alone.
TEST(HostLoad, Vst3OwnTimerOnTheUiThreadWhenInitializeComesLaterOnAWorker) {
  const auto ui = std::this_thread::get_id();
  struct Case {
    const char* name;
    bool initialized_before;
    void (*next_call)(Vst3Plugin&);
  };
  const Case cases[] = {
      {"first initialize, then a read", false,
       [](Vst3Plugin& v) { v.controller->getParamNormalized(host_param_id("alpha")); }},
      {"initialized again, then createView", true,
       [](Vst3Plugin& v) {
         IPlugView* view = v.controller->createView("editor");
         ASSERT_NE(view, nullptr);
         view->release();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RecordingHandler handler(true);
    Vst3Plugin v;
    if (k.initialized_before) {
      ASSERT_EQ(v.component->initialize(nullptr), kResultOk);
    }
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    if (k.initialized_before) {
      ASSERT_EQ(v.component->terminate(), kResultOk);
    }
    tresult initialized = kInternalError;
    std::thread worker([&] { initialized = v.component->initialize(nullptr); });
    worker.join();  // its message loop, if it had one, is gone
    ASSERT_EQ(initialized, kResultOk);
    k.next_call(v);
    std::thread::id ran_on;
    init_patch_waits(*v.core, ran_on);
    EXPECT_TRUE(morvane::testing::pump_messages_until([&] { return ran_on != std::thread::id(); }, 30000))
        << "Init Patch never came from the timer";
    EXPECT_EQ(ran_on, ui);
    const Calls calls = handler.log.take();
    EXPECT_GE(calls.size(), 3u);
    for (const auto& [call, thread] : calls) EXPECT_EQ(thread, ui) << call;
    v.component->terminate();
    v.controller->setComponentHandler(nullptr);
  }
}

}  // namespace
}  // namespace morvane::wrapper::testing
