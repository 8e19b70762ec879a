// Windows hosts offer VST3 no run loop: the instance's own timer runs the
// work left for the UI thread. A host that initializes on a worker thread
// and makes its UI calls on its UI thread gets that work there, from its
// message loop alone, with no window open and no call of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/win32_message_pump.hpp"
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

}  // namespace
}  // namespace morvane::wrapper::testing
