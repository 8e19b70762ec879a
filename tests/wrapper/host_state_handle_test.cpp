// The editor's handle to the host, over the shared wrapper code.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/thread_role.hpp"
#include "wrapper/audio_role.hpp"

#include "framework/wrapper/wrapper_host_state.hpp"

namespace morvane::wrapper {
namespace {

class TwoParamCore final : public PluginCore {
 public:
  TwoParamCore() {
    for (const char* id : {"gain", "densty"}) infos_.push_back({id, id, 0, 0.0, false, true});
  }
  const std::vector<ParamInfo>& parameters() const override { return infos_; }
  double normalized(std::uint32_t i) const override { return values_[i]; }
  void set_normalized(std::uint32_t i, double v) override { values_[i] = v; }
  std::optional<std::string> value_text(std::uint32_t, double) const override { return std::nullopt; }
  std::optional<double> text_to_normalized(std::uint32_t, std::string_view) const override { return std::nullopt; }
  std::vector<std::uint8_t> save_state() const override {
    if (during_save) during_save();
    const std::string json = R"({"version":"1.3.1","params":{"gain":{"f32":0.25}},"fields":{"flpool":"\"[]\""}})";
    return {json.begin(), json.end()};
  }
  struct Bytes final : ReadState {
    std::string text;
  };
  std::unique_ptr<ReadState> read_state(std::span<const std::uint8_t> bytes, std::string&) const override {
    auto read = std::make_unique<Bytes>();
    read->text.assign(bytes.begin(), bytes.end());
    return read;
  }
  std::unique_ptr<PreparedRestore> prepare_restore(ReadState& read, bool) override {
    last_bytes = static_cast<Bytes&>(read).text;
    return std::make_unique<PreparedRestore>();
  }
  void apply_restore(PreparedRestore&, bool) override { ++applied; }
  void attach_host_state(HostStateHandlePtr) override {}
  void initialize(std::uint32_t, float) override {}
  void reset() override {}
  void process(const ProcessBlock&) override {}

  std::string last_bytes;
  int applied = 0;
  std::function<void()> during_save;  // a test holds a call here

 private:
  std::vector<ParamInfo> infos_;
  double values_[2] = {0, 0};
};

struct RecordingNotifier final : HostEditNotifier {
  void begin_edit(std::uint32_t, std::uint32_t id) override { calls.push_back("begin " + std::to_string(id)); }
  void perform_edit(std::uint32_t, std::uint32_t id, double v) override {
    calls.push_back("value " + std::to_string(id) + " " + std::to_string(v));
  }
  void end_edit(std::uint32_t, std::uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
  void values_changed() override { calls.push_back("changed"); }
  void saved_state_changed() override { calls.push_back("saved state changed"); }
  void request_delivery() override { calls.push_back("delivery requested"); }
  void deliver_pending() override { calls.push_back("delivered"); }
  std::vector<std::string> calls;
};

struct HostStateHandleFixture : ::testing::Test {
  TwoParamCore* owned = new TwoParamCore;
  TwoParamCore& core = *owned;
  InstanceRunner runner{std::unique_ptr<PluginCore>(owned)};
  RecordingNotifier notifier;
  std::shared_ptr<InstanceGate> gate = std::make_shared<InstanceGate>();
  WrapperHostStateHandle handle{runner, notifier, gate};
};

TEST_F(HostStateHandleFixture, GesturesReachTheHostInOrderAndSetTheValue) {  const std::string gain = std::to_string(host_param_id("gain"));
  handle.begin_parameter_gesture("gain");
  handle.set_parameter_normalized("gain", 0.5f);
  handle.end_parameter_gesture("gain");
  handle.set_parameter_normalized("nope", 0.5f);
  EXPECT_EQ(notifier.calls, (std::vector<std::string>{"begin " + gain, "value " + gain + " 0.500000", "end " + gain}));
  EXPECT_EQ(core.normalized(0), 0.5);
}

TEST_F(HostStateHandleFixture, StatesGoThroughTheHostRestorePath) {
  HostState state = handle.get_state();
  EXPECT_EQ(state.version, "1.3.1");
  EXPECT_EQ(std::get<float>(state.params.at("gain")), 0.25f);
  EXPECT_EQ(state.fields.at("flpool"), "\"[]\"");

  runner.activate(2, 48000);
  AS_AUDIO(runner.start_processing());
  state.params["gain"] = 0.75f;
  handle.set_state(state);
  EXPECT_NE(core.last_bytes.find(R"("gain":{"f32":0.75})"), std::string::npos);
  EXPECT_EQ(core.applied, 0);  // queued: the host is processing
  AS_AUDIO(runner.begin_block(Transport{}));
  float* none[1] = {nullptr};
  AS_AUDIO(runner.run_block(none, 0, 16));
  EXPECT_EQ(core.applied, 1);
  // Marked at once (the values are readable), delivered by the notifier on its thread.
  EXPECT_EQ(notifier.calls, (std::vector<std::string>{"changed"}));
}

// After a load restored gain to 0.8 and our 0.2 crossed it: the host hears
// the restored value, which is written back where the plug-in holds ours
// again (the host's engine took it), but never over a value the host set
// itself since, nor once the guard refuses (a later load began).
TEST_F(HostStateHandleFixture, ACrossedValueIsFollowedByTheRestoredOne) {
  const std::string gain = std::to_string(host_param_id("gain"));
  struct Case {
    const char* what;
    double held;  // the plug-in's value at the tell
    bool guard_allows;
    bool told;
    double after;  // the plug-in's value after it, told when told
  };
  const Case cases[] = {
      {"engine kept the restored value", 0.8, true, true, 0.8},
      {"engine took ours", 0.2, true, true, 0.8},
      {"host set its own since", 0.6, true, true, 0.6},
      {"engine took ours, a later load began", 0.2, false, false, 0.2},
  };
  for (const Case& k : cases) {
    core.set_normalized(0, 0.8);
    std::string error;
    ASSERT_TRUE(runner.load_state(std::span<const std::uint8_t>(), error)) << error;
    core.set_normalized(0, k.held);
    notifier.calls.clear();
    int guard_calls = 0;
    const std::optional<float> told = handle.tell_restored_value("gain", 0.2f, [&](const std::function<void()>& write) {
      ++guard_calls;
      if (k.guard_allows) write();
      return k.guard_allows;
    });
    EXPECT_EQ(told.has_value(), k.told) << k.what;
    if (told) {
      EXPECT_NEAR(*told, k.after, 1e-6) << k.what << ": the value told is given back";
    }
    EXPECT_NEAR(core.normalized(0), k.after, 1e-6) << k.what;
    EXPECT_EQ(guard_calls, k.held == 0.2 ? 1 : 0) << k.what << ": the guard is asked only to write";
    const std::vector<std::string> expected =
        k.told ? std::vector<std::string>{"value " + gain + " " + std::to_string(k.after)} : std::vector<std::string>{};
    EXPECT_EQ(notifier.calls, expected) << k.what;
  }
}

TEST_F(HostStateHandleFixture, TheEditorTimerDeliversWhatSetStateMarked) {
  handle.set_state(handle.get_state());
  handle.poll_ui_notifications();
  EXPECT_EQ(notifier.calls, (std::vector<std::string>{"changed", "delivered"}));
}

TEST_F(HostStateHandleFixture, AModifiedStateIsMarkedThenDeliveryIsAskedFor) {
  handle.state_modified();
  EXPECT_EQ(notifier.calls, (std::vector<std::string>{"saved state changed", "delivery requested"}));
}

// The instance is gone (its gate closed): the handle touches nothing of it
// and says so.
TEST_F(HostStateHandleFixture, OnceTheInstanceIsGoneNoCallReachesIt) {
  EXPECT_TRUE(handle.available());
  gate->close();
  EXPECT_FALSE(handle.available());
  handle.begin_parameter_gesture("gain");
  handle.set_parameter_normalized("gain", 0.5f);
  handle.end_parameter_gesture("gain");
  const HostState state = handle.get_state();
  handle.set_state(HostState{"1.3.1", {{"gain", 0.75f}}, {}});
  handle.state_modified();
  handle.poll_ui_notifications();
  EXPECT_TRUE(notifier.calls.empty());
  EXPECT_TRUE(state.version.empty() && state.params.empty() && state.fields.empty());
  EXPECT_TRUE(core.last_bytes.empty());
  EXPECT_EQ(core.normalized(0), 0.0);
  gate->close();  // a second close returns at once
}

// The host destroys the instance while a worker is inside a call: the
// destruction waits for the call to end, and no later call gets in.
TEST_F(HostStateHandleFixture, TheInstanceGoesOnlyAfterTheCallsInsideItEnded) {
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  core.during_save = [&] {
    inside.set_value();
    released.wait();
  };
  HostState read;
  std::thread worker([&] {
    platform::mark_current_thread_as_worker();
    read = handle.get_state();
  });
  inside.get_future().wait();
  auto destroyed = std::async(std::launch::async, [&] { gate->close(); });
  // Not a timing assumption: a destruction that does not wait ends here at once.
  EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  release.set_value();
  destroyed.wait();
  worker.join();
  EXPECT_EQ(read.version, "1.3.1");  // the call inside ran to its end on the live instance
  EXPECT_FALSE(handle.available());
  EXPECT_TRUE(handle.get_state().version.empty());
}

}  // namespace
}  // namespace morvane::wrapper
