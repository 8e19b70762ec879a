// Windows hosts offer VST3 no run loop: the instance's own timer runs the
// work left for the UI thread. A host that initializes on a worker thread
// and makes its UI calls on its UI thread gets that work there, from its
// message loop alone, with no window open and no call of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

// Dispatches this thread's messages, as a host's loop does, until `done`
// holds or `ms` have passed. Whether `done` held.
template <class Done>
bool pump_messages_until(Done done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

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
  EXPECT_TRUE(pump_messages_until([&] { return ran_on != std::thread::id(); }, 30000))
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
