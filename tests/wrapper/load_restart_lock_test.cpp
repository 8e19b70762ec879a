// A VST3 host whose restartComponent takes its model's lock: the lock a
// thread of its own holds while it gives the controller a state, or under
// which it answers restartComponent with setComponentState on the same
// thread. The plug-in as the module builds it (core and editor, no window)
// holds no lock of its own across the call: every load returns, the host
// gets its model, and the state it loaded last stands.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/grain_plugin_core.hpp"
#include "plugin/plugin_identity.hpp"
#include "ui/runtime/plugin_editor_view.hpp"
#include "wrapper/module_vst3.hpp"

namespace morvane::wrapper::testing {
namespace {
namespace restart_lock {

using namespace std::chrono_literals;

// Far beyond any machine's pace: a wait that runs out is a deadlock.
constexpr auto kDeadline = 20s;

const PluginDefinition& definition() {
  static const PluginDefinition d = [] {
    PluginDefinition def = plugin_definition();
    def.create_core = [] { return new_grain_plugin_core(&ui::new_plugin_editor_view); };
    return def;
  }();
  return d;
}

// Who loads the controller while restartComponent waits for the model.
enum class Answer {
  WorkerHoldingTheModel,  // another thread of the host's, holding the model
  FromRestart,            // restartComponent itself, with the model, on its thread
};

// The host's model lock, with a time limit on waiting for it. Built on a
// plain mutex and a condition, which ThreadSanitizer follows (its
// interceptors miss std::timed_mutex's timed lock).
class ModelLock {
 public:
  void lock() { (void)try_lock_for(std::chrono::hours(1)); }
  template <class Duration>
  bool try_lock_for(Duration within) {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, within, [&] { return !held_; })) return false;
    held_ = true;
    return true;
  }
  void unlock() {
    {
      const std::lock_guard lock(mutex_);
      held_ = false;
    }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  bool held_ = false;
};

class ModelLockedRestartHost final : public IComponentHandler {
 public:
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (iid::IComponentHandler.equals(iid) || iid::FUnknown.equals(iid)) *obj = static_cast<IComponentHandler*>(this);
    return *obj ? kResultOk : kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(std::int32_t) override {
    std::function<void()> answer;
    {
      std::lock_guard lock(flow_);
      ++restarts;
      if (std::this_thread::get_id() != ui_thread) ++restarts_off_ui_thread;
      waiting_for_model_ = true;
      answer = std::exchange(answer_once, {});
    }
    flow_changed_.notify_all();
    // Timed: a plug-in holding a lock the model's holder waits for shows as
    // a failure, not a hang.
    if (!model.try_lock_for(kDeadline)) {
      std::lock_guard lock(flow_);
      ++restarts_without_model;
      return kResultOk;
    }
    if (answer) answer();
    model.unlock();
    return kResultOk;
  }

  // The worker, holding the model: true once restartComponent waits for it.
  bool wait_for_restart() {
    std::unique_lock lock(flow_);
    return flow_changed_.wait_for(lock, kDeadline, [&] { return waiting_for_model_; });
  }

  ModelLock model;
  std::thread::id ui_thread;
  // Under flow_:
  std::function<void()> answer_once;
  int restarts = 0;
  int restarts_off_ui_thread = 0;
  int restarts_without_model = 0;

 private:
  std::mutex flow_;
  std::condition_variable flow_changed_;
  bool waiting_for_model_ = false;
};

struct Case {
  const char* name;
  Answer answer;
  bool answers_with_the_project;  // else with another state
};

struct Result {
  tresult ui_load = kInternalError;      // setState, on the UI thread
  tresult answer_load = kInternalError;  // setComponentState, the answer
  bool worker_saw_restart_wait = true;
  int restarts = 0;
  int restarts_off_ui_thread = 0;
  int restarts_without_model = 0;
  int values_off_last_load = 0;
  bool state_is_last_load = false;
};

// On the host's UI thread (this one): the project through setState, whose
// restartComponent waits for the model while `k`'s answer loads the
// controller. The instance starts from the state the answer does not give,
// so both loads show.
Result run_case(const Case& k) {
  ModelLockedRestartHost host;  // outlives the instance, which holds it
  host.ui_thread = std::this_thread::get_id();
  ModuleVst3 v(definition());
  EXPECT_EQ(v.component->initialize(nullptr), kResultOk);
  v.view = v.controller->createView("editor");
  EXPECT_NE(v.view, nullptr);

  const std::string other = v.state();
  const std::map<ParamID, double> other_values = v.values();
  move_every_value_off_its_default(*v.controller);
  const std::string project = v.state();
  const std::map<ParamID, double> project_values = v.values();
  EXPECT_NE(project, other);
  const std::string& answer = k.answers_with_the_project ? project : other;
  const std::map<ParamID, double>& answer_values = k.answers_with_the_project ? project_values : other_values;
  BytesStream start(k.answers_with_the_project ? other : project);
  EXPECT_EQ(v.component->setState(&start), kResultOk);
  EXPECT_EQ(v.controller->setComponentHandler(&host), kResultOk);

  Result r;
  std::thread worker;
  if (k.answer == Answer::WorkerHoldingTheModel) {
    std::promise<void> holds;
    std::future<void> held = holds.get_future();
    worker = std::thread([&] {
      platform::mark_current_thread_as_worker();
      std::lock_guard model(host.model);
      holds.set_value();
      // Only once restartComponent waits for the model: the load that
      // crosses it, the model still held.
      r.worker_saw_restart_wait = host.wait_for_restart();
      BytesStream s(answer);
      r.answer_load = v.controller->setComponentState(&s);
    });
    held.wait();
  } else {
    host.answer_once = [&] {
      BytesStream s(answer);
      r.answer_load = v.controller->setComponentState(&s);
    };
  }
  BytesStream s(project);
  r.ui_load = v.component->setState(&s);
  if (worker.joinable()) worker.join();

  const std::map<ParamID, double> now = v.values();
  for (const auto& [id, value] : answer_values) r.values_off_last_load += now.at(id) != value;
  r.state_is_last_load = v.state() == answer;
  v.controller->setComponentHandler(nullptr);
  r.restarts = host.restarts;
  r.restarts_off_ui_thread = host.restarts_off_ui_thread;
  r.restarts_without_model = host.restarts_without_model;
  return r;
}

TEST(HostLoad, Vst3RestartComponentWaitingForTheHostsModelOrLoadingAgainDeadlocksNothing) {
  const auto previous = platform::set_thread_violation_handler(record_violation);
  const Case cases[] = {
      {"a worker holding the model loads the project", Answer::WorkerHoldingTheModel, true},
      {"a worker holding the model loads another state", Answer::WorkerHoldingTheModel, false},
      {"restartComponent loads the project again", Answer::FromRestart, true},
      {"restartComponent loads another state", Answer::FromRestart, false},
  };
  for (const Case& k : cases) {
    // Each case on a host UI thread of its own: one that never returns (a
    // lock taken again on one thread) is left behind, reported.
    auto result = std::make_shared<std::promise<Result>>();
    std::future<Result> done = result->get_future();
    std::thread ui_thread([k, result] { result->set_value(run_case(k)); });
    if (done.wait_for(2 * kDeadline) != std::future_status::ready) {
      ui_thread.detach();
      ADD_FAILURE() << k.name << ": the host's UI thread never returned from its load";
      continue;
    }
    ui_thread.join();
    const Result r = done.get();
    EXPECT_EQ(r.ui_load, kResultOk) << k.name;
    EXPECT_EQ(r.answer_load, kResultOk) << k.name;
    EXPECT_TRUE(r.worker_saw_restart_wait) << k.name;
    EXPECT_GE(r.restarts, 1) << k.name;
    EXPECT_EQ(r.restarts_off_ui_thread, 0) << k.name;
    EXPECT_EQ(r.restarts_without_model, 0) << k.name << ": restartComponent never got the host's model";
    EXPECT_EQ(r.values_off_last_load, 0) << k.name;
    EXPECT_TRUE(r.state_is_last_load) << k.name;
  }
  std::lock_guard lock(violations_mutex);
  EXPECT_TRUE(violations.empty()) << violations.front();
  violations.clear();
  platform::set_thread_violation_handler(previous);
}

}  // namespace restart_lock
}  // namespace
}  // namespace morvane::wrapper::testing
