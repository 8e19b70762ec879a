#include "platform/ui_thread_timer.hpp"
#include "platform/window_class_win32.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace morvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Dispatches this thread's messages, as a host's loop does, until `done`
// holds or `ms` have passed. Whether `done` held.
bool pump_until(const std::function<bool()>& done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}
void pump_for(int ms) { pump_until([] { return false; }, ms); }

// A message-only window of the timer's class is still there.
bool timer_window_left() {
  const Win32WindowClass timer_class = timer_window_class(nullptr);  // registered by the first timer
  return timer_class.name && FindWindowExW(HWND_MESSAGE, nullptr, timer_class.name, nullptr) != nullptr;
}

TEST(UiThreadTimer, TicksOnItsThreadFromTheMessageLoopUntilDestroyed) {
  const DWORD thread = GetCurrentThreadId();
  int ticks = 0;
  bool elsewhere = false;
  auto timer = start_ui_thread_timer(10, [&] {
    ++ticks;
    elsewhere = elsewhere || GetCurrentThreadId() != thread;
  });
  ASSERT_TRUE(timer);
  Sleep(50);
  EXPECT_EQ(ticks, 0) << "a tick ran with no message loop turning";
  ASSERT_TRUE(pump_until([&] { return ticks >= 3; }, 10000));
  EXPECT_FALSE(elsewhere);
  timer.reset();
  const int at_end = ticks;
  pump_for(100);
  EXPECT_EQ(ticks, at_end);
  EXPECT_FALSE(timer_window_left());
}

// Nothing a tick does reaches the host's loop: it throws, then destroys
// its own timer.
TEST(UiThreadTimer, ATickMayThrowOrEndItsOwnTimer) {
  int ticks = 0;
  std::unique_ptr<UiThreadTimer> timer;
  timer = start_ui_thread_timer(10, [&] {
    if (++ticks == 1) throw std::runtime_error("the first tick fails");
    timer.reset();
  });
  ASSERT_TRUE(timer);
  ASSERT_TRUE(pump_until([&] { return !timer; }, 10000));
  pump_for(100);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer_window_left());
}

// A host that ends the instance on another thread: no tick reaches the
// destroyed timer, and its window goes with the next turn of its loop.
TEST(UiThreadTimer, DestroyedOnAnotherThreadItTicksNoMore) {
  int ticks = 0;
  auto timer = start_ui_thread_timer(10, [&] { ++ticks; });
  ASSERT_TRUE(timer);
  ASSERT_TRUE(pump_until([&] { return ticks >= 1; }, 10000));
  std::thread([&] { timer.reset(); }).join();
  const int at_end = ticks;
  ASSERT_TRUE(pump_until([] { return !timer_window_left(); }, 10000));
  pump_for(100);
  EXPECT_EQ(ticks, at_end);
}

}  // namespace
}  // namespace morvane::platform
