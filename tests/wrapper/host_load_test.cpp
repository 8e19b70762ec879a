// The host's own load against the editor's queued work: only a state that
// reads supersedes it, and VST3's UI thread is the thread of the host's UI
// calls, whatever thread initialized the instance.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/wrapper/param_ids.hpp"
#include "platform/thread_checks.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

// Bytes that cannot be read: the load fails, the editor's queue is left as
// it was (no supersede), nothing is restored or announced, and the work
// that waited still runs at the UI thread's next turn.
TEST(HostLoad, UnreadableBytesLeaveTheEditorsQueuedWorkAndEveryValue) {
  const auto main = std::this_thread::get_id();
  {
    ClapPlugin c;
    ASSERT_NE(c.state, nullptr);
    c.core->values[0] = 0.8;
    std::thread::id ran_on;
    init_patch_waits(*c.core, ran_on);
    std::string bytes = "!not a state";
    clap_istream_t in{&bytes, read_braces};
    EXPECT_FALSE(c.state->load(c.plugin, &in));
    EXPECT_EQ(c.core->host_loads_begun, 0) << "CLAP state.load";
    EXPECT_TRUE(c.core->host_loads_at_restore.empty());
    EXPECT_EQ(c.core->values[0], 0.8);
    EXPECT_TRUE(c.core->ui_work) << "Init Patch still waits for the main thread's turn";
    const int ticks = c.core->ui_ticks;
    c.plugin->on_main_thread(c.plugin);
    EXPECT_EQ(c.core->ui_ticks, ticks + 1) << "and gets it";
  }
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  struct Case {
    const char* call;
    tresult (*load)(Vst3Plugin&, IBStream*);
  };
  const Case cases[] = {
      {"IComponent::setState", [](Vst3Plugin& v, IBStream* s) { return v.component->setState(s); }},
      {"setComponentState", [](Vst3Plugin& v, IBStream* s) { return v.controller->setComponentState(s); }},
  };
  for (const Case& k : cases) {
    Vst3Plugin v;
    RecordingHandler handler(true);
    ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
    v.core->values[0] = 0.8;
    std::thread::id ran_on;
    init_patch_waits(*v.core, ran_on);
    BytesStream bad("!not a state");
    EXPECT_EQ(k.load(v, &bad), kResultFalse) << k.call;
    EXPECT_EQ(v.core->host_loads_begun, 0) << k.call;
    EXPECT_TRUE(v.core->host_loads_at_restore.empty()) << k.call;
    EXPECT_TRUE(handler.log.take().empty()) << k.call << ": nothing announced";
    // The next read catches up: Init Patch's gesture reaches the host.
    const ParamID alpha = host_param_id("alpha");
    EXPECT_EQ(v.controller->getParamNormalized(alpha), 0.25) << k.call;
    EXPECT_EQ(ran_on, main) << k.call;
    const Calls after = handler.log.take();
    ASSERT_GE(after.size(), 3u) << k.call;
    EXPECT_EQ(after[0].first, "beginEdit " + std::to_string(alpha)) << k.call;
    // A state that reads does supersede.
    BytesStream good("{}");
    EXPECT_EQ(k.load(v, &good), kResultOk) << k.call;
    EXPECT_EQ(v.core->host_loads_at_restore, std::vector<int>{1}) << k.call;
    v.controller->setComponentHandler(nullptr);
  }
}

// Both loads cover what the editor marked before them: no stale setDirty
// makes the project just loaded count as modified.
TEST(HostLoad, Vst3BothLoadsCoverTheEditorsEarlierMarks) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  const auto main = std::this_thread::get_id();
  struct Case {
    const char* call;
    tresult (*load)(Vst3Plugin&, IBStream*);
    Calls inside;
  };
  const Case cases[] = {
      {"IComponent::setState", [](Vst3Plugin& v, IBStream* s) { return v.component->setState(s); },
       {{values, main}}},
      {"setComponentState", [](Vst3Plugin& v, IBStream* s) { return v.controller->setComponentState(s); }, {}},
  };
  for (const Case& k : cases) {
    for (const bool with_state : {true, false}) {
      Vst3Plugin v;
      RecordingHandler handler(true);
      ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
      editor_changes_state_on_a_worker(*v.core, with_state);
      BytesStream state("{ }");
      ASSERT_EQ(k.load(v, &state), kResultOk) << k.call;
      EXPECT_EQ(handler.log.take(), k.inside) << k.call;
      v.controller->getParamNormalized(0);
      EXPECT_TRUE(handler.log.take().empty()) << k.call << " with_state " << with_state;
      v.controller->setComponentHandler(nullptr);
    }
  }
}


// A host that makes and initializes the instance on a worker thread and
// makes every other call on its UI thread: the work left for the UI thread
// and the notices arrive there, with no window open, and the checked build
// finds nothing wrong with the UI thread's calls. A host doing everything on
// one thread is the same case with the worker being the UI thread.
TEST(HostLoad, Vst3UiThreadIsTheThreadOfTheHostsUiCalls) {
  const std::string values = "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged);
  for (const bool on_a_worker : {true, false}) {
    const auto ui = std::this_thread::get_id();
    std::unique_ptr<Vst3Plugin> v;
    const auto make = [&] {
      v = std::make_unique<Vst3Plugin>();
      v->component->initialize(nullptr);
    };
    std::thread::id loader = ui;
    if (on_a_worker) {
      std::thread worker([&] {
        loader = std::this_thread::get_id();
        make();
      });
      worker.join();
    } else {
      make();
    }
    const auto previous = platform::set_thread_violation_handler(record_violation);
    RecordingHandler handler(true);
    ASSERT_EQ(v->controller->setComponentHandler(&handler), kResultOk);
    std::thread::id ran_on;
    init_patch_waits(*v->core, ran_on);
    editor_changes_state_on_a_worker(*v->core, true);
    const ParamID alpha = host_param_id("alpha");
    EXPECT_EQ(v->controller->getParamNormalized(alpha), 0.25) << on_a_worker;
    EXPECT_EQ(ran_on, ui) << on_a_worker;
    const Calls calls = handler.log.take();
    ASSERT_EQ(calls.size(), 5u) << on_a_worker;
    for (const auto& [call, thread] : calls) EXPECT_EQ(thread, ui) << call;
    EXPECT_EQ(calls[3].first, values);
    EXPECT_EQ(calls[4].first, "setDirty 1");
    {
      std::lock_guard lock(violations_mutex);
      EXPECT_TRUE(violations.empty()) << violations.front();
      violations.clear();
    }
    platform::set_thread_violation_handler(previous);
    v->component->terminate();
    v->controller->setComponentHandler(nullptr);
  }
}

}  // namespace
}  // namespace morvane::wrapper::testing
