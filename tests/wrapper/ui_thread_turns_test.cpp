// VST3: the UI thread's work runs in turns, one at a time. A host call made
// from inside a turn's work (on the thread that runs it, or on another that
// claims the UI thread meanwhile) finds its own turn skipped: it returns at
// once, and the work left waiting runs at the UI thread's next turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/wrapper/param_ids.hpp"
#include "platform/thread_checks.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

// Long enough for a loaded machine; only a fault makes a test wait this long.
constexpr std::chrono::seconds kTurnsDeadline{30};

class TurnsSignal {
 public:
  void set() {
    {
      const std::lock_guard lock(mutex_);
      set_ = true;
    }
    changed_.notify_all();
  }
  bool wait(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// A thread of the host's that makes the calls it is given, in order.
class TurnsHostThread {
 public:
  TurnsHostThread() : thread_([this] { run(); }) {}
  ~TurnsHostThread() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  std::future<void> call(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
    return done;
  }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void run() {
    for (;;) {
      std::packaged_task<void()> task;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool stop_ = false;
  std::thread thread_;
};

// A host's component handler that logs every call with its thread and lets
// a test act inside beginEdit (wait there, or call the plug-in back).
class TurnsHandler final : public IComponentHandler, public IComponentHandler2 {
 public:
  explicit TurnsHandler(CallLog& log) : log_(log) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (iid::IComponentHandler2.equals(iid)) *obj = static_cast<IComponentHandler2*>(this);
    if (iid::IComponentHandler.equals(iid) || iid::FUnknown.equals(iid)) *obj = static_cast<IComponentHandler*>(this);
    return *obj ? kResultOk : kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID id) override {
    log_.add("beginEdit " + std::to_string(id));
    if (on_begin) on_begin(id);
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue) override {
    return log_.add("performEdit " + std::to_string(id)), kResultOk;
  }
  tresult endEdit(ParamID id) override { return log_.add("endEdit " + std::to_string(id)), kResultOk; }
  tresult restartComponent(std::int32_t flags) override {
    return log_.add("restartComponent " + std::to_string(flags)), kResultOk;
  }
  tresult setDirty(TBool state) override { return log_.add("setDirty " + std::to_string(state)), kResultOk; }
  tresult requestOpenEditor(FIDString) override { return kResultOk; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }

  std::function<void(ParamID)> on_begin;

 private:
  CallLog& log_;
};

// Work left for the UI thread (a gesture on `param`, as Init Patch's),
// counting how many runs of such work are under way at once.
struct TurnsWork {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::function<void()> gesture(FakeCore& core, const char* param) {
    return [this, &core, param] {
      const int now = ++inside;
      for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
      }
      core.handle->begin_parameter_gesture(param);
      core.handle->set_parameter_normalized(param, 0.5f);
      core.handle->end_parameter_gesture(param);
      --inside;
    };
  }
};

std::vector<std::string> turns_call_names(const Calls& calls) {
  std::vector<std::string> names;
  for (const auto& call : calls) names.push_back(call.first);
  return names;
}

std::vector<std::string> turns_gesture(ParamID id) {
  const std::string n = std::to_string(id);
  return {"beginEdit " + n, "performEdit " + n, "endEdit " + n};
}

// The host's UI calls that claim the UI thread and catch up there.
struct TurnsUiCall {
  const char* name;
  void (*make)(Vst3Plugin& v, RecordingFrame& frame, TurnsHandler& other);
};
const TurnsUiCall kTurnsUiCalls[] = {
    {"createView",
     [](Vst3Plugin& v, RecordingFrame&, TurnsHandler&) {
       IPlugView* view = v.controller->createView("editor");
       ASSERT_NE(view, nullptr);
       view->release();
     }},
    {"setComponentHandler",
     [](Vst3Plugin& v, RecordingFrame&, TurnsHandler& other) {
       EXPECT_EQ(v.controller->setComponentHandler(&other), kResultOk);
     }},
    {"run loop timer",
     [](Vst3Plugin&, RecordingFrame& frame, TurnsHandler&) {
       ASSERT_NE(frame.timer, nullptr);
       frame.timer->onTimer();
     }},
};

// Thread A is the UI thread; its turn's work waits inside the host's
// beginEdit. Thread B claims the UI thread meanwhile, with more work and a
// mark waiting: B's call returns without waiting for A and runs nothing of
// it; A's work goes on to its end on A; B's next turn runs what waited.
TEST(HostUiThread, Vst3ClaimWhileTheOldUiThreadsTurnWaitsInAHostCall) {
  const ParamID alpha = host_param_id("alpha");
  const ParamID beta = host_param_id("beta");
  const auto previous = platform::set_thread_violation_handler(record_violation);
  for (const TurnsUiCall& k : kTurnsUiCalls) {
    SCOPED_TRACE(k.name);
    // The handlers outlive the instance that may hold them.
    CallLog log;
    TurnsHandler first(log), other(log);
    RecordingFrame frame;
    Vst3Plugin v;
    ASSERT_EQ(v.component->initialize(static_cast<IPlugFrame*>(&frame)), kResultOk);
    FakeCore& core = *v.core;
    TurnsSignal held, let_go;
    std::atomic<bool> began{false}, waited_in_vain{false};
    first.on_begin = [&](ParamID id) {
      if (id != alpha || began.exchange(true)) return;
      held.set();
      if (!let_go.wait(kTurnsDeadline)) waited_in_vain = true;
    };
    TurnsWork work;
    core.ui_work = work.gesture(core, "alpha");
    TurnsHostThread a, b;
    std::future<void> a_call = a.call([&] { v.controller->setComponentHandler(&first); });
    ASSERT_TRUE(held.wait(kTurnsDeadline)) << "A's turn never reached the host";

    core.ui_work = work.gesture(core, "beta");
    editor_changes_state_on_a_worker(core, false);
    std::future<void> b_call = b.call([&] { k.make(v, frame, other); });
    const bool b_returned = b_call.wait_for(kTurnsDeadline) == std::future_status::ready;
    const bool a_was_held = a_call.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    const Calls while_held = log.take();
    let_go.set();
    ASSERT_EQ(a_call.wait_for(kTurnsDeadline), std::future_status::ready) << "A's turn never ended";
    ASSERT_EQ(b_call.wait_for(kTurnsDeadline), std::future_status::ready) << "B's call never returned";
    EXPECT_TRUE(b_returned) << "B's call waited for A's turn";
    EXPECT_TRUE(a_was_held);
    EXPECT_FALSE(waited_in_vain);
    EXPECT_EQ(work.most, 1) << "the UI thread's work ran on two threads at once";
    EXPECT_EQ(turns_call_names(while_held), std::vector<std::string>{"beginEdit " + std::to_string(alpha)})
        << "only A's beginEdit while A waited";

    const Calls rest_of_a = log.take();
    std::vector<std::string> rest = turns_gesture(alpha);
    rest.erase(rest.begin());
    EXPECT_EQ(turns_call_names(rest_of_a), rest);
    for (const auto& [call, thread] : rest_of_a) EXPECT_EQ(thread, a.id()) << call;

    b.call([&] { v.controller->getParamNormalized(beta); }).wait();
    const Calls next_turn = log.take();
    std::vector<std::string> expected = turns_gesture(beta);
    expected.push_back("setDirty 1");
    EXPECT_EQ(turns_call_names(next_turn), expected);
    for (const auto& [call, thread] : next_turn) EXPECT_EQ(thread, b.id()) << call;
    EXPECT_EQ(work.most, 1);

    b.call([&] {
       v.component->terminate();
       v.controller->setComponentHandler(nullptr);
     }).wait();
  }
  platform::set_thread_violation_handler(previous);
  std::lock_guard lock(violations_mutex);
  EXPECT_TRUE(violations.empty()) << violations.front();
  violations.clear();
}

// The host calls back into the plug-in from inside the UI thread's turn, on
// that thread (a handler reading or setting something as it hears of an
// edit), with more work and a mark left meanwhile: the call's own turn is
// skipped, not run inside the one under way. The mark is delivered as that
// turn ends; the work waits for the next.
TEST(HostUiThread, Vst3CallBackFromInsideTheUiThreadsTurnRunsNoTurnInside) {
  const ParamID alpha = host_param_id("alpha");
  const ParamID beta = host_param_id("beta");
  for (const TurnsUiCall& k : kTurnsUiCalls) {
    SCOPED_TRACE(k.name);
    CallLog log;
    TurnsHandler handler(log), other(log);
    RecordingFrame frame;
    Vst3Plugin v;
    ASSERT_EQ(v.component->initialize(static_cast<IPlugFrame*>(&frame)), kResultOk);
    FakeCore& core = *v.core;
    TurnsWork work;
    bool called_back = false;
    bool still_waiting = false;
    handler.on_begin = [&](ParamID id) {
      if (id != alpha || called_back) return;
      called_back = true;
      core.ui_work = work.gesture(core, "beta");
      editor_changes_state_on_a_worker(core, false);
      k.make(v, frame, other);
      still_waiting = static_cast<bool>(core.ui_work);
    };
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    core.ui_work = work.gesture(core, "alpha");
    v.controller->getParamNormalized(alpha);
    ASSERT_TRUE(called_back);
    EXPECT_TRUE(still_waiting) << "the work left meanwhile ran inside the host's call";
    EXPECT_EQ(work.most, 1);
    std::vector<std::string> expected = turns_gesture(alpha);
    expected.push_back("setDirty 1");
    EXPECT_EQ(turns_call_names(log.take()), expected);
    v.controller->getParamNormalized(beta);
    EXPECT_EQ(turns_call_names(log.take()), turns_gesture(beta));
    v.component->terminate();
    v.controller->setComponentHandler(nullptr);
  }
}

}  // namespace
}  // namespace morvane::wrapper::testing
