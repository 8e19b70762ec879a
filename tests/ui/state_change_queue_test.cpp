// State changes that make the plug-in initialize again (the pool decoded,
// perhaps waiting for the audio thread) never hold up the editor's thread.
#include "ui/editor/preset_handlers.hpp"
#include "ui/file_pool/pool_apply.hpp"
#include "ui/settings/settings_window.hpp"

#include "support/dialog_capture.hpp"
#include "ui/fake_host.hpp"

#include <gtest/gtest.h>

#include <mutex>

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

TEST_F(QueuedStateChanges, InitPatchReturnsAtOnceWhileTheHostIsStillRestoring) {
  auto params = new_grain_params();
  auto done = spawn_init_patch(context, params);
  host->wait_until_entered();  // the pool's set_state is under way on the queue
  EXPECT_EQ(done.wait_for(0ms), std::future_status::timeout);
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
  host->release();
  done.wait();
  auto calls = host->calls();
  ASSERT_EQ(calls.size(), 2 + 3 * parameter_count);
  EXPECT_EQ(calls[1], "set_state");
  EXPECT_EQ(calls[2], "begin on");
  EXPECT_EQ(context.current->read(), "");
  EXPECT_EQ(host->state().fields.at("flpool"), "\"[]\"");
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
  pool.done.wait();
  EXPECT_EQ(init.wait_for(0ms), std::future_status::ready);
  // Init Patch empties the pool first; the Apply given after it wins.
  EXPECT_EQ(host->state().fields.at("flpool"), json_string_text(R"([{"path":"/b.wav","on":true}])"));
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
