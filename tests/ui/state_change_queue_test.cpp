// State changes that make the plug-in initialize again (the pool decoded,
// perhaps waiting for the audio thread) never hold up the editor's thread.
#include "ui/editor/preset_handlers.hpp"
#include "ui/file_pool/pool_apply.hpp"
#include "ui/settings/settings_window.hpp"
#include "preset/metadata.hpp"

#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/editor_thread.hpp"
#include "ui/fake_host.hpp"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace morvane::ui {
namespace {
using namespace std::chrono_literals;

// A host whose set_state does not return until the test lets it.
class SlowHost : public testing::FakeHost {
 public:
  void set_state(HostState state) override {
    std::call_once(first_, [this] { entered_.set_value(); });
    release_.wait();
    FakeHost::set_state(std::move(state));
  }
  void wait_until_entered() { entered_future_.wait(); }
  void release() { open_.set_value(); }

 private:
  std::once_flag first_;
  std::promise<void> entered_;
  std::shared_future<void> entered_future_ = entered_.get_future().share();
  std::promise<void> open_;
  std::shared_future<void> release_ = open_.get_future().share();
};

class QueuedStateChanges : public ::testing::Test {
 protected:
  QueuedStateChanges() { EXPECT_TRUE(set_host_state_handle(*context.slot, host)); }
  std::shared_ptr<SlowHost> host = std::make_shared<SlowHost>();
  PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};
  testing::DialogCapture dialogs;
};

// The pool is emptied on the queue; the gestures wait for the editor's
// thread (the fake host aborts on a gesture from any other thread).
TEST_F(QueuedStateChanges, InitPatchEmptiesThePoolOnTheQueueAndResetsOnTheEditorsThread) {
  auto params = new_grain_params();
  auto done = spawn_init_patch(context, params);
  host->wait_until_entered();  // the pool's set_state is under way on the queue
  EXPECT_EQ(done.wait_for(0ms), std::future_status::timeout);
  EXPECT_FALSE(context.editor->wait_for_work(0ms));
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
  host->release();
  ASSERT_TRUE(context.editor->wait_for_work(60s));
  EXPECT_EQ(host->calls(), (std::vector<std::string>{"get_state", "set_state"}));
  EXPECT_EQ(done.wait_for(0ms), std::future_status::timeout);  // the queue waits for the editor
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
  testing::serve_editor_until(context, host, done);
  auto calls = host->calls();
  ASSERT_EQ(calls.size(), 2 + 3 * parameter_count);
  EXPECT_EQ(calls[1], "set_state");
  EXPECT_EQ(calls[2], "begin on");
  EXPECT_EQ(calls.back(), "end " + parameter_table(*params).back().id);
  EXPECT_EQ(context.current->read(), "");
  EXPECT_EQ(host->state().fields.at("flpool"), "\"[]\"");
  EXPECT_EQ(host->modified(), 2);  // the pool, then the parameters and the current preset
  EXPECT_TRUE(dialogs.shown().empty());
}

// An editor that goes while the queue waits for it: no gesture, the preset
// stays current, and the queue goes on with what was given after.
TEST_F(QueuedStateChanges, InitPatchWhoseEditorWentMakesNoGestureAndFreesTheQueue) {
  testing::LogCapture log;
  auto params = new_grain_params();
  host->release();
  auto init = spawn_init_patch(context, params);
  ASSERT_TRUE(context.editor->wait_for_work(60s));
  context.editor->close();
  auto pool = spawn_apply_file_pool(context, R"([{"path":"/b.wav","on":true}])");
  pool.done.wait();
  EXPECT_EQ(init.wait_for(0ms), std::future_status::ready);
  EXPECT_EQ(host->calls(), (std::vector<std::string>{"get_state", "set_state", "get_state", "set_state"}));
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
  EXPECT_EQ(log.for_target("morvane::ui::editor::preset_handlers").size(), 1u);
  // Posted after the close: refused at once.
  EXPECT_FALSE(context.editor->post([](const ParameterChange&) {}).get());
}

TEST_F(QueuedStateChanges, PoolAndExclusionChangesRunInTheOrderGivenOffTheCallersThread) {
  testing::FakeHome home;  // the Settings save writes the configuration file too
  auto params = new_grain_params();
  auto pool = spawn_apply_file_pool(context, R"([{"path":"/a.wav","on":true}])");
  SettingsWindow settings;
  AppliedSettings applied;
  settings_gear_clicked(settings, applied, *params);
  set_morph_key_checked(*settings.draft, "amp", false);
  settings_save_clicked(settings, context);
  host->wait_until_entered();
  EXPECT_FALSE(pool.done.poll());
  EXPECT_TRUE(settings_busy(settings));
  host->release();
  settings.saving.wait();
  EXPECT_EQ(pool.done.poll(), true);
  poll_settings_window(settings, applied);
  EXPECT_EQ(applied.morph_exclusions, MorphExclusions{"amp"});
  auto restored = host->restored();
  ASSERT_EQ(restored.size(), 3u);  // the pool, the exclusions, the state applied again
  EXPECT_EQ(restored[0].fields.at("morphex"), "\"[]\"");
  EXPECT_EQ(restored[1].fields.at("morphex"), R"("[\"amp\"]")");
  EXPECT_EQ(restored[2].fields, restored[1].fields);
  EXPECT_NE(restored[2].fields.at("flpool"), "\"[]\"");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(QueuedStateChanges, InitPatchQueuedFirstReachesTheHostBeforeThePool) {
  auto params = new_grain_params();
  auto init = spawn_init_patch(context, params);
  auto pool = spawn_apply_file_pool(context, R"([{"path":"/b.wav","on":true}])");
  host->wait_until_entered();
  host->release();
  testing::serve_editor_until(context, host, init);
  pool.done.wait();
  // Init Patch empties the pool and resets the parameters first; the Apply
  // given after it comes after every gesture and wins.
  auto calls = host->calls();
  ASSERT_EQ(calls.size(), 4 + 3 * parameter_count);
  EXPECT_EQ(calls[calls.size() - 3], "end " + parameter_table(*params).back().id);
  EXPECT_EQ(calls[calls.size() - 1], "set_state");
  EXPECT_EQ(host->state().fields.at("flpool"), json_string_text(R"([{"path":"/b.wav","on":true}])"));
}

// A state the host loads itself: every change still queued before it is
// dropped with a log line, the change under way finishes first (the load
// waits for it), and what is given after the load runs as usual.
TEST_F(QueuedStateChanges, AHostLoadDropsWhatWasQueuedBeforeItAfterTheChangeUnderWay) {
  testing::FakeHome home;
  testing::LogCapture log;
  auto params = new_grain_params();
  auto under_way = spawn_apply_file_pool(context, R"([{"path":"/a.wav","on":true}])");
  host->wait_until_entered();
  std::vector<std::shared_future<void>> queued = {
      spawn_load_preset(context, "/p/Warm.mvp"), spawn_step_preset(context, 1), spawn_revert_preset(context),
      spawn_init_patch(context, params)};
  auto pool = spawn_apply_file_pool(context, R"([{"path":"/b.wav","on":true}])");
  SettingsWindow settings;
  AppliedSettings applied;
  settings_gear_clicked(settings, applied, *params);
  settings_save_clicked(settings, context);

  auto host_load = std::async(std::launch::async, [&] {
    context.loads->supersede([&] { context.editor->drop_waiting(); });
  });
  for (const auto& q : queued) q.wait();
  pool.done.wait();
  settings.saving.wait();
  EXPECT_EQ(host_load.wait_for(0ms), std::future_status::timeout) << "the load waits for the change under way";
  host->release();
  host_load.wait();
  EXPECT_EQ(under_way.done.poll(), true);

  EXPECT_EQ(pool.done.poll(), false);
  poll_settings_window(settings, applied);
  EXPECT_TRUE(settings.draft) << "the Settings window stays open with its draft";
  EXPECT_EQ(host->calls(), (std::vector<std::string>{"get_state", "set_state"}));
  EXPECT_EQ(host->state().fields.at("flpool"), json_string_text(R"([{"path":"/a.wav","on":true}])"));
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
  EXPECT_FALSE(context.editor->wait_for_work(0ms));
  EXPECT_EQ(log.for_target("morvane::ui::editor::preset_handlers").size(), 6u);
  EXPECT_TRUE(dialogs.shown().empty());

  // Given after the load: it runs.
  auto later = spawn_apply_file_pool(context, R"([{"path":"/c.wav","on":true}])");
  later.done.wait();
  EXPECT_EQ(later.done.poll(), true);
  EXPECT_EQ(host->state().fields.at("flpool"), json_string_text(R"([{"path":"/c.wav","on":true}])"));
}

// Init Patch under way when the host loads: still emptying the pool (its
// post comes after the load began) or waiting for the editor's thread. It
// ends without a gesture and the load does not wait for the editor's thread
// (which may be the loading thread itself).
TEST_F(QueuedStateChanges, InitPatchUnderWayEndsWithoutGesturesWhenTheHostLoads) {
  struct Case {
    const char* what;
    bool posted_before_the_load;
  };
  for (const Case k : {Case{"emptying the pool", false}, Case{"waiting for the editor's thread", true}}) {
    auto host = std::make_shared<SlowHost>();
    PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};
    ASSERT_TRUE(set_host_state_handle(*context.slot, host));
    testing::LogCapture log;
    auto params = new_grain_params();
    auto init = spawn_init_patch(context, params);
    host->wait_until_entered();
    if (k.posted_before_the_load) {
      host->release();
      ASSERT_TRUE(context.editor->wait_for_work(60s)) << k.what;
    }
    auto host_load = std::async(std::launch::async, [&] {
      context.loads->supersede([&] { context.editor->drop_waiting(); });
    });
    if (!k.posted_before_the_load) {
      // The load has begun before the pool's change returns.
      const auto give_up = std::chrono::steady_clock::now() + 60s;
      while (context.loads->host_loads() == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::yield();
      host->release();
    }
    ASSERT_EQ(host_load.wait_for(60s), std::future_status::ready) << k.what;
    // Emptying the pool, it is waited for; waiting for the editor's thread,
    // it is not, and ends by itself, its work dropped, with no turn of that
    // thread.
    EXPECT_EQ(init.wait_for(k.posted_before_the_load ? 60s : 0ms), std::future_status::ready) << k.what;
    context.editor->run_pending([&](std::string_view id, float) { ADD_FAILURE() << "gesture on " << id; });
    EXPECT_EQ(host->calls(), (std::vector<std::string>{"get_state", "set_state"})) << k.what;
    EXPECT_EQ(context.current->read(), "/p/Pad.mvp") << k.what;
    const auto records = log.for_target("morvane::ui::editor::preset_handlers");
    ASSERT_EQ(records.size(), 1u) << k.what;
    EXPECT_NE(records[0].message.find("Init patch dropped"), std::string::npos) << records[0].message;
  }
}

// Init Patch's steps on the editor's thread (each parameter, then the
// current preset cleared) with a host's load forced right after a step's
// check: at the first parameter, at the last, and at the clear. Init Patch
// stops there and the project's current preset stands.
TEST(QueuedStateChangesSteps, AHostLoadRightAfterAnInitPatchCheckKeepsTheProjectsPreset) {
  auto params = new_grain_params();
  const auto count_steps = [&] {
    int steps = 0;
    reset_to_init_patch(std::make_shared<PersistedField>(), *params, [](std::string_view, float) {},
                        [&](const std::function<void()>& write) { return write(), ++steps, true; });
    return steps;
  };
  const int steps = count_steps();
  ASSERT_GT(steps, 2);
  for (const int load_after : {1, steps - 1, steps}) {
    PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};
    int step = 0, changes_after_the_load = 0;
    bool loaded = false;
    reset_to_init_patch(
        context.current, *params, [&](std::string_view, float) { changes_after_the_load += loaded; },
        [&](const std::function<void()>& write) {
          const bool ran = context.loads->run_unless_superseded(write);
          if (++step == load_after) {
            context.loads->host_load([&] { context.editor->drop_waiting(); },
                                     [&] { context.current->replace("/p/Project.mvp"); });
            loaded = true;
          }
          return ran;
        });
    EXPECT_EQ(context.current->read(), "/p/Project.mvp") << "load after step " << load_after << " of " << steps;
    EXPECT_LE(changes_after_the_load, 1) << "load after step " << load_after;
    EXPECT_EQ(step, std::min(load_after + 1, steps)) << "Init Patch went on past the load";
  }
}

// A host that records the states it is given and its own load, in order.
// `on_set_state` runs inside set_state, before the state is taken.
class OrderHost : public testing::FakeHost {
 public:
  void set_state(HostState state) override {
    const float amp = std::get<float>(state.params.at("amp"));
    if (on_set_state) on_set_state(amp);
    FakeHost::set_state(std::move(state));
    event("set_state amp " + std::to_string(amp));
  }
  void event(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::function<void(float amp)> on_set_state;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// Keeps the calling thread (and the threads it starts) on one processor
// while it lives, where the system lets a test choose.
class OneProcessor {
 public:
#ifdef __linux__
  OneProcessor() {
    pinned_ = sched_getaffinity(0, sizeof(before_), &before_) == 0;
    if (!pinned_) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~OneProcessor() {
    if (pinned_) sched_setaffinity(0, sizeof(before_), &before_);
  }

 private:
  cpu_set_t before_;
  bool pinned_ = false;
#endif
};

// A preset load queued behind Init Patch, and the host loading its project
// on another thread as Init Patch's gestures end on the UI thread, or as
// the preset's state reaches the host (the preset load then waits until the
// host's load has begun): the preset either lands before the project or
// never; the project stands. On one processor, so that the threads
// interleave every way.
TEST_F(QueuedStateChanges, APresetLoadUnderWayWhenTheHostLoadsOnAnotherThreadComesBeforeTheProject) {
  constexpr int kRounds = 40;
  const OneProcessor pinned;
  testing::TempFolder folder;
  const auto warm = folder.path() / "Warm.mvp";
  HostState preset = testing::framework_like_state();
  preset.params["amp"] = 0.7f;
  ASSERT_TRUE(preset::write_preset_file(warm, preset, {}));
  for (const bool as_the_preset_arrives : {false, true}) {
    int overwritten = 0, preset_before = 0;
    for (int round = 0; round < kRounds; ++round) {
      auto host = std::make_shared<OrderHost>();
      const PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};
      ASSERT_TRUE(set_host_state_handle(*context.slot, host));
      std::future<void> host_load;
      const auto load_project = [&] {
        host_load = std::async(std::launch::async, [&] {
          context.loads->host_load([&] { context.editor->drop_waiting(); }, [&] { host->event("project"); });
        });
      };
      if (as_the_preset_arrives) {
        host->on_set_state = [&](float amp) {
          if (amp != 0.7f) return;
          load_project();
          const auto give_up = std::chrono::steady_clock::now() + 10s;
          while (context.loads->host_loads() == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::yield();
        };
      }
      auto params = new_grain_params();
      auto init = spawn_init_patch(context, params);
      auto load = spawn_load_preset(context, warm);
      ASSERT_TRUE(context.editor->wait_for_work(60s));
      {
        GestureTracker setter;
        setter.set_host(host);
        const platform::ThreadRoleScope editor(platform::ThreadRole::Editor);
        context.editor->run_pending([&](std::string_view id, float normalized) { setter.change(id, normalized); });
      }
      if (!as_the_preset_arrives) load_project();
      ASSERT_EQ(load.wait_for(60s), std::future_status::ready) << round;
      ASSERT_EQ(init.wait_for(60s), std::future_status::ready) << round;
      ASSERT_TRUE(host_load.valid()) << round;
      ASSERT_EQ(host_load.wait_for(60s), std::future_status::ready) << round;
      const auto events = host->events();
      if (events.back() != "project") ++overwritten;
      if (std::find(events.begin(), events.end(), "set_state amp 0.700000") != events.end()) ++preset_before;
    }
    std::printf("%s: %d rounds, the preset came before the project in %d, after it in %d\n",
                as_the_preset_arrives ? "as the preset arrives" : "as Init Patch's gestures end", kRounds,
                preset_before, overwritten);
    EXPECT_EQ(overwritten, 0) << as_the_preset_arrives;
  }
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(EditorInbox, RunsInOrderAndTellsWhatNeverRan) {
  EditorInbox inbox;
  std::vector<std::string> changes;
  const ParameterChange change = [&](std::string_view id, float) { changes.emplace_back(id); };
  auto first = inbox.post([](const ParameterChange& c) { c("a", 0.f); });
  auto second = inbox.post([](const ParameterChange& c) { c("b", 0.f); });
  EXPECT_EQ(first.wait_for(0ms), std::future_status::timeout);
  inbox.run_pending(change);
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  // Work that throws is reported to its poster; what follows it waits for
  // the next frame.
  auto throwing = inbox.post([](const ParameterChange&) { throw std::runtime_error("frame"); });
  auto after = inbox.post([](const ParameterChange& c) { c("c", 0.f); });
  EXPECT_THROW(inbox.run_pending(change), std::runtime_error);
  EXPECT_FALSE(throwing.get());
  EXPECT_EQ(after.wait_for(0ms), std::future_status::timeout);
  inbox.close();
  EXPECT_FALSE(after.get());
  EXPECT_FALSE(inbox.post([](const ParameterChange& c) { c("d", 0.f); }).get());
  inbox.run_pending(change);
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "b"}));
}

// A host's load drops only the work that no longer wants to run: work
// posted by a change given after the load (it answers true) stays, so a
// load on another thread cannot drop an Init Patch picked after it.
TEST(EditorInbox, ADropKeepsOnlyWorkThatStillWantsToRun) {
  struct Case {
    const char* what;
    std::function<bool()> wanted;
    bool runs;
  };
  const Case cases[] = {{"posted without a wish", {}, false},
                        {"superseded", [] { return false; }, false},
                        {"given after the load", [] { return true; }, true}};
  EditorInbox inbox;
  std::vector<std::string> ran;
  std::vector<std::shared_future<bool>> posted;
  for (const Case& k : cases) {
    auto work = [&ran, what = k.what](const ParameterChange&) { ran.emplace_back(what); };
    if (!k.wanted) {
      posted.push_back(inbox.post(work));
      continue;
    }
    // Asked at the post, the wish still holds; at the drop it is the case's.
    auto asked = std::make_shared<bool>(false);
    posted.push_back(inbox.post(work, [&k, asked] { return !std::exchange(*asked, true) || k.wanted(); }));
  }
  inbox.drop_waiting();
  inbox.run_pending([](std::string_view, float) {});
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(posted[i].get(), cases[i].runs) << cases[i].what;
    if (cases[i].runs) expected.emplace_back(cases[i].what);
  }
  EXPECT_EQ(ran, expected);
}

TEST(QueuedStateChangesWithoutHost, ThePoolAndTheExclusionsReportTheirFailures) {
  testing::DialogCapture dialogs;
  testing::FakeHome home;
  PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>()};
  auto params = new_grain_params();
  SettingsWindow settings;
  AppliedSettings applied{std::nullopt, {"gain"}};
  settings_gear_clicked(settings, applied, *params);
  settings_save_clicked(settings, context);
  settings.saving.wait();
  poll_settings_window(settings, applied);
  // The old exclusions stay in force and the window stays open.
  EXPECT_EQ(applied.morph_exclusions, MorphExclusions{"gain"});
  EXPECT_TRUE(settings.draft);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save Settings Failed");
  auto pool = spawn_apply_file_pool(context, "[]");
  pool.done.wait();
  EXPECT_EQ(pool.done.poll(), false);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[1].title, "Apply File Pool Failed");
}

}  // namespace
}  // namespace morvane::ui
