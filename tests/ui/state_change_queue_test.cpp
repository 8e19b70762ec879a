// State changes that make the plug-in initialize again (the pool decoded,
// perhaps waiting for the audio thread) never hold up the editor's thread.
#include "ui/editor/preset_handlers.hpp"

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
  auto pool = spawn_apply_file_pool(context, R"([{"path":"/a.wav","on":true}])");
  auto exclusions = spawn_store_morph_exclusions(context, R"(["amp"])");
  host->wait_until_entered();
  EXPECT_EQ(pool.wait_for(0ms), std::future_status::timeout);
  host->release();
  exclusions.wait();
  auto restored = host->restored();
  ASSERT_EQ(restored.size(), 3u);  // the pool, the exclusions, the state applied again
  EXPECT_EQ(restored[0].fields.at("morphex"), "\"[]\"");
  EXPECT_EQ(restored[1].fields.at("morphex"), R"("[\"amp\"]")");
  EXPECT_EQ(restored[2].fields, restored[1].fields);
  EXPECT_NE(restored[2].fields.at("flpool"), "\"[]\"");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(QueuedStateChangesWithoutHost, ThePoolReportsItsFailureAndTheExclusionsDropTheirs) {
  testing::DialogCapture dialogs;
  PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>()};
  spawn_store_morph_exclusions(context, "[]").wait();
  EXPECT_TRUE(dialogs.shown().empty());
  spawn_apply_file_pool(context, "[]").wait();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Apply File Pool Failed");
}

}  // namespace
}  // namespace morvane::ui
