// A state the editor changes reaches the host as a modified project, on the
// thread each format allows, after the change a worker made: CLAP through
// request_callback then rescan and mark_dirty on the main thread; VST3 on the
// UI thread's next poll, restartComponent for the values and setDirty when
// the handler offers IComponentHandler2. A state the host loads marks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/wrapper/param_ids.hpp"
#include "platform/thread_checks.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

using namespace vst3;

TEST(EditorModifiedProject, ClapMarksDirtyOnTheMainThreadAfterTheWorkerAskedForTheCallback) {
  const clap_plugin_t* p = clap_factory()->create_plugin(clap_factory(), recording_clap_host(), "com.example.fake");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->init(p));
  FakeCore& core = *FakeCore::last();
  const auto main = std::this_thread::get_id();
  clap_log().take();

  struct Case {
    const char* what;
    bool with_state;
    Calls on_main;
  };
  const Case cases[] = {
      {"a state set (a preset, the file pool)", true, {{"rescan", main}, {"mark_dirty", main}}},
      {"a persisted field only (the current preset)", false, {{"mark_dirty", main}}},
  };
  for (const auto& k : cases) {
    const auto worker = editor_changes_state_on_a_worker(core, k.with_state);
    EXPECT_EQ(clap_log().take(), (Calls{{"request_callback", worker}})) << k.what;
    p->on_main_thread(p);
    p->on_main_thread(p);
    EXPECT_EQ(clap_log().take(), k.on_main) << k.what;
  }

  // The host's own load: values rescanned, the project not marked, and what
  // the editor marked before is covered by it.
  const auto* state = static_cast<const clap_plugin_state_t*>(p->get_extension(p, kClapExtState));
  editor_changes_state_on_a_worker(core, true);
  std::string bytes = "{}";
  clap_istream_t in{&bytes, read_braces};
  ASSERT_TRUE(state->load(p, &in));
  p->on_main_thread(p);
  const Calls after_load = clap_log().take();
  ASSERT_EQ(after_load.size(), 2u);
  EXPECT_EQ(after_load[1], (std::pair<std::string, std::thread::id>{"rescan", main}));
  p->destroy(p);
}

TEST(EditorModifiedProject, Vst3SetsDirtyOnTheUiThreadWhenOfferedElseRestartsAsBefore) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  struct Case {
    bool offers_dirty;
    bool with_state;
    Calls on_poll;
  };
  const Case cases[] = {
      {true, true, {{values, main}, {"setDirty 1", main}}},
      {true, false, {{"setDirty 1", main}}},
      {false, true, {{values, main}}},
      {false, false, {{values, main}}},
  };
  for (const auto& k : cases) {
    Vst3Plugin v;
    RecordingHandler handler(k.offers_dirty);
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    editor_changes_state_on_a_worker(*v.core, k.with_state);
    EXPECT_TRUE(handler.log.take().empty()) << "nothing from the worker";
    v.core->handle->poll_ui_notifications();
    v.core->handle->poll_ui_notifications();
    EXPECT_EQ(handler.log.take(), k.on_poll) << k.offers_dirty << k.with_state;

    // The host's own load announces the values and marks nothing, also what
    // the editor had marked before it.
    editor_changes_state_on_a_worker(*v.core, k.with_state);
    OneByteStream stream;
    ASSERT_EQ(v.component->setState(&stream), kResultOk);
    v.core->handle->poll_ui_notifications();
    EXPECT_EQ(handler.log.take(), (Calls{{values, main}}));
    v.controller->setComponentHandler(nullptr);
  }
}

// The editor's change runs on a worker and is held inside the restore until
// the host has closed the window; then it ends. Gives the worker's id.
template <class CloseWindow>
std::thread::id change_finishes_after_the_window_closed(FakeCore& core, CloseWindow close_window) {
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  core.during_restore = [&] {
    inside.set_value();
    released.wait();
  };
  std::thread::id worker;
  std::thread change([&] {
    worker = std::this_thread::get_id();
    platform::mark_current_thread_as_worker();
    core.handle->set_state(core.handle->get_state());
    core.handle->state_modified();
  });
  inside.get_future().wait();
  close_window();
  release.set_value();
  change.join();
  core.during_restore = nullptr;
  return worker;
}

// CLAP asks for the main-thread callback from the worker, window or not.
TEST(EditorModifiedProject, ClapIsToldOnItsMainThreadOfAChangeThatEndsAfterTheWindowClosed) {
  const clap_plugin_t* p = clap_factory()->create_plugin(clap_factory(), recording_clap_host(), "com.example.fake");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->init(p));
  FakeCore& core = *FakeCore::last();
  const auto* gui = static_cast<const clap_plugin_gui_t*>(p->get_extension(p, kClapExtGui));
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(gui->create(p, kClapWindowApiNative, false));
  int parent = 0;
  clap_window_t window{kClapWindowApiNative, {}};
  window.ptr = &parent;
  ASSERT_TRUE(gui->set_parent(p, &window));
  const auto worker = change_finishes_after_the_window_closed(core, [&] {
    gui->destroy(p);
    clap_log().take();  // the window's own frame requests
  });
  EXPECT_EQ(clap_log().take(), (Calls{{"request_callback", worker}}));
  p->on_main_thread(p);
  const auto main = std::this_thread::get_id();
  EXPECT_EQ(clap_log().take(), (Calls{{"rescan", main}, {"mark_dirty", main}}));
  p->destroy(p);
}

// Work a worker leaves for the UI thread (Init Patch's gestures) with no
// window open: the handle asks for the main-thread callback from the
// worker, and the callback gives the core its UI-thread turn.
TEST(EditorModifiedProject, ClapRunsTheEditorsUiWorkInTheMainThreadCallbackItAskedFor) {
  const clap_plugin_t* p = clap_factory()->create_plugin(clap_factory(), recording_clap_host(), "com.example.fake");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->init(p));
  FakeCore& core = *FakeCore::last();
  clap_log().take();
  std::thread::id worker;
  std::thread([&] {
    worker = std::this_thread::get_id();
    platform::mark_current_thread_as_worker();
    core.handle->request_ui_call();
  }).join();
  EXPECT_EQ(clap_log().take(), (Calls{{"request_callback", worker}}));
  const int ticks = core.ui_ticks;
  p->on_main_thread(p);
  EXPECT_EQ(core.ui_ticks, ticks + 1);
  EXPECT_TRUE(clap_log().take().empty()) << "nothing was marked for the host";
  p->destroy(p);
}

// VST3 offers no timer without a view: the host's next call on its UI thread
// brings restartComponent and setDirty, once.
// The VST3 view opened, then closed while the editor's change is still on
// its way.
void change_finishes_after_the_view_closed(Vst3Plugin& v) {
  IPlugView* view = v.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  int parent = 0;
  ASSERT_EQ(view->attached(&parent, kPlatformTypeNative), kResultOk);
  change_finishes_after_the_window_closed(*v.core, [&] {
    view->removed();
    view->release();
  });
}

TEST(EditorModifiedProject, Vst3IsToldAtItsNextUiThreadCallOfAChangeThatEndsAfterTheViewClosed) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  struct Case {
    const char* call;
    void (*make)(Vst3Plugin&);
  };
  const Case cases[] = {
      {"getParamNormalized (a value shown)", [](Vst3Plugin& v) { v.controller->getParamNormalized(0); }},
      {"getParameterInfo", [](Vst3Plugin& v) {
         ParameterInfo info{};
         v.controller->getParameterInfo(0, info);
       }},
      {"getState (the project saved)", [](Vst3Plugin& v) {
         OneByteStream out;
         v.component->getState(&out);
       }},
  };
  for (const auto& k : cases) {
    Vst3Plugin v;
    RecordingHandler handler(true);
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    change_finishes_after_the_view_closed(v);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(handler.log.take().empty()) << "nothing from the worker";
    const int runs = v.core->ui_work_runs;
    k.make(v);
    EXPECT_EQ(handler.log.take(), (Calls{{values, main}, {"setDirty 1", main}})) << k.call;
    // The editor's work for this thread (Init Patch's gestures) runs there too.
    EXPECT_EQ(v.core->ui_work_runs, runs + 1) << k.call;
    k.make(v);
    EXPECT_TRUE(handler.log.take().empty()) << k.call << ": told once";
    v.controller->setComponentHandler(nullptr);
  }
}

// A state the host loads itself first has the core drop what the editor
// queued before it, then restores; the UI-thread work that waited does not
// run inside the host's call.
TEST(EditorModifiedProject, TheHostsOwnLoadDropsWhatTheEditorQueuedBeforeRestoring) {
  {
    const clap_plugin_t* p = clap_factory()->create_plugin(clap_factory(), recording_clap_host(), "com.example.fake");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->init(p));
    FakeCore& core = *FakeCore::last();
    const auto* state = static_cast<const clap_plugin_state_t*>(p->get_extension(p, kClapExtState));
    std::string bytes = "{}";
    clap_istream_t in{&bytes, read_braces};
    ASSERT_TRUE(state->load(p, &in));
    EXPECT_EQ(core.host_loads_at_restore, std::vector<int>{1}) << "CLAP state.load";
    EXPECT_EQ(core.ui_work_runs, 0) << "CLAP state.load";
    p->destroy(p);
    clap_log().take();
  }
  Vst3Plugin v;
  BytesStream component_state("{}"), controller_state("{ }");
  ASSERT_EQ(v.component->setState(&component_state), kResultOk);
  ASSERT_EQ(v.controller->setComponentState(&controller_state), kResultOk);
  EXPECT_EQ(v.core->host_loads_at_restore, (std::vector<int>{1, 2})) << "VST3 setState, setComponentState";
  EXPECT_EQ(v.core->ui_work_runs, 0);
}

// Inside the host's own set or load nothing goes back to it but the load's
// announcement: no gesture, no edit, no setDirty. The work waits for the
// next UI-thread call that may answer with edits (here a read), and then
// the host hears the value the plug-in holds.
TEST(EditorModifiedProject, Vst3SendsNoEditBackFromInsideTheHostsSetOrLoad) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  struct Case {
    const char* call;
    void (*make)(Vst3Plugin&);
    Calls inside;
  };
  const Case cases[] = {
      {"setParamNormalized", [](Vst3Plugin& v) { v.controller->setParamNormalized(0, 0.9); }, {}},
      {"IComponent::setState", [](Vst3Plugin& v) {
         BytesStream s("{}");
         v.component->setState(&s);
       }, {{values, main}}},
      {"setComponentState", [](Vst3Plugin& v) {
         BytesStream s("{ }");
         v.controller->setComponentState(&s);
       }, {}},
      {"IEditController::setState", [](Vst3Plugin& v) {
         BytesStream s("{}");
         v.controller->setState(&s);
       }, {}},
  };
  for (const auto& k : cases) {
    Vst3Plugin v;
    RecordingHandler handler(true);
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    editor_changes_state_on_a_worker(*v.core, true);  // marked for the host
    // Init Patch's gestures, waiting for the UI thread.
    FakeCore& core = *v.core;
    core.ui_work = [&core] {
      core.handle->begin_parameter_gesture("alpha");
      core.handle->set_parameter_normalized("alpha", 0.25f);
      core.handle->end_parameter_gesture("alpha");
    };
    const int runs = core.ui_work_runs;
    k.make(v);
    EXPECT_EQ(handler.log.take(), k.inside) << k.call;
    EXPECT_EQ(core.ui_work_runs, runs) << k.call;

    const ParamID alpha = host_param_id("alpha");
    EXPECT_EQ(v.controller->getParamNormalized(alpha), 0.25) << k.call;
    const Calls after = handler.log.take();
    ASSERT_GE(after.size(), 3u) << k.call;
    EXPECT_EQ(after[1].first, "performEdit " + std::to_string(alpha) + " 0.250000") << k.call;
    EXPECT_EQ(after[1].second, main) << k.call;
    v.controller->setComponentHandler(nullptr);
  }
}

// Some hosts call the controller from a thread of their own: there it only
// answers. The UI-thread work and the notices wait for the UI thread, and
// the checked build reports any call on that thread that needs the host's
// main thread.

TEST(EditorModifiedProject, Vst3AnswersAHostsOtherThreadAndRunsNothingThere) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  Vst3Plugin v;
  RecordingHandler handler(true);
  ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
  editor_changes_state_on_a_worker(*v.core, true);
  bool ran_elsewhere = false;
  v.core->ui_work = [&] { ran_elsewhere = std::this_thread::get_id() != main; };
  const int runs = v.core->ui_work_runs;
  const auto previous = platform::set_thread_violation_handler(record_violation);
  std::thread([&] {
    v.controller->getParamNormalized(0);
    ParameterInfo info{};
    v.controller->getParameterInfo(0, info);
    String128 text{};
    v.controller->getParamStringByValue(0, 0.5, text);
    OneByteStream out;
    v.component->getState(&out);
  }).join();
  EXPECT_TRUE(handler.log.take().empty());
  EXPECT_EQ(v.core->ui_work_runs, runs);
  {
    std::lock_guard lock(violations_mutex);
    EXPECT_TRUE(violations.empty()) << violations.front();
  }
#if MORVANE_THREAD_CHECKS
  // What needs the host's main thread, asked from its other thread, is seen.
  std::thread([&] { v.component->setActive(1); }).join();
  {
    std::lock_guard lock(violations_mutex);
    ASSERT_FALSE(violations.empty());
    EXPECT_NE(violations.front().find("a host thread that is not its main thread"), std::string::npos)
        << violations.front();
    violations.clear();
  }
  v.component->setActive(0);
#endif
  platform::set_thread_violation_handler(previous);

  // Back on the UI thread, the first call catches up.
  v.controller->getParamNormalized(0);
  EXPECT_EQ(handler.log.take(), (Calls{{values, main}, {"setDirty 1", main}}));
  EXPECT_GT(v.core->ui_work_runs, runs);
  EXPECT_FALSE(ran_elsewhere);
  v.controller->setComponentHandler(nullptr);
}

// With the host's run loop, our timer tells the host without waiting for a
// call of its own; terminate takes the timer off again.
TEST(EditorModifiedProject, Vst3IsToldByATimerOnTheHostsRunLoopWhenItsContextOffersOne) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  RecordingFrame loop;  // a host context that offers its run loop, as Linux hosts may without a view
  Vst3Plugin v;
  ASSERT_EQ(v.component->initialize(static_cast<IRunLoop*>(&loop)), kResultOk);
  ASSERT_NE(loop.timer, nullptr);
  RecordingHandler handler(true);
  ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
  change_finishes_after_the_view_closed(v);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_TRUE(handler.log.take().empty()) << "nothing from the worker";
  const int runs = v.core->ui_work_runs;
  loop.timer->onTimer();
  loop.timer->onTimer();
  EXPECT_EQ(handler.log.take(), (Calls{{values, main}, {"setDirty 1", main}}));
  EXPECT_EQ(v.core->ui_work_runs, runs + 2) << "the core's UI-thread work runs on every tick";
  ASSERT_EQ(v.component->terminate(), kResultOk);
  EXPECT_EQ(loop.timer, nullptr);
  v.controller->setComponentHandler(nullptr);
}

}  // namespace
}  // namespace morvane::wrapper::testing
