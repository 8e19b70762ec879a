#include "platform/ui_thread_timer.hpp"
#include "platform/window_class_win32.hpp"

#include <windows.h>

#include "support/win32_message_pump.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace morvane::platform {
namespace {

bool pump_until(const std::function<bool()>& done, int ms) { return testing::pump_messages_until(done, ms); }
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

// Ended from a modal loop inside its own tick (another tick of the thread's
// loop ends it): that tick goes on and returns, nothing waits for it.
TEST(UiThreadTimer, EndedFromAModalLoopInsideItsOwnTickItsTickGoesOn) {
  int ticks = 0;
  bool tick_returned = false;
  std::unique_ptr<UiThreadTimer> timer;
  std::unique_ptr<UiThreadTimer> ender;
  timer = start_ui_thread_timer(10, [&] {
    ++ticks;
    ender = start_ui_thread_timer(10, [&] { timer.reset(); });
    pump_until([&] { return !timer; }, 10000);  // a host's dialog
    tick_returned = true;
  });
  ASSERT_TRUE(timer);
  ASSERT_TRUE(pump_until([&] { return tick_returned; }, 20000));
  EXPECT_FALSE(timer);
  ender.reset();
  pump_for(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer_window_left());
}

// A host that ends the instance on another thread while its UI thread's
// loop turns: a tick under way ends before the destroy returns, and none
// begins after it. In every other round the destroy begins inside a tick;
// in the rest, wherever it falls.
TEST(UiThreadTimer, DestroyedOnAnotherThreadWhileTickingItWaitsForTheTick) {
  constexpr int kRounds = 200;
  // What a tick uses (a host's component): the test takes it as gone once
  // the destroy has returned.
  struct Owner {
    std::atomic<bool> gone{false};
    std::atomic<bool> in_tick{false};
    std::atomic<int> ticks{0};
    std::atomic<int> used_when_gone{0};
  };
  const HANDLE tick_began = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE destroy_begins = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(tick_began && destroy_begins);
  int rounds_used_when_gone = 0;
  int rounds_ticked = 0;
  int destroys_inside_a_tick = 0;
  for (int round = 0; round < kRounds; ++round) {
    const bool inside_a_tick = round % 2 == 0;
    ResetEvent(tick_began);
    ResetEvent(destroy_begins);
    auto owner = std::make_unique<Owner>();
    auto held = std::make_shared<int>(0);  // released with the timer
    const std::weak_ptr<int> held_watch = held;
    std::unique_ptr<UiThreadTimer> timer =
        start_ui_thread_timer(1, [o = owner.get(), held, inside_a_tick, tick_began, destroy_begins] {
          if (o->gone) ++o->used_when_gone;
          o->in_tick = true;
          ++o->ticks;
          SetEvent(tick_began);
          if (inside_a_tick) WaitForSingleObject(destroy_begins, 5000);
          Sleep(3);  // the tick's work
          ++*held;
          if (o->gone) ++o->used_when_gone;
          o->in_tick = false;
        });
    held.reset();
    ASSERT_TRUE(timer);
    std::atomic<bool> destroyed{false};
    bool began_inside_a_tick = false;
    std::thread host([&] {
      WaitForSingleObject(tick_began, 10000);
      if (!inside_a_tick) Sleep(round % 7);  // anywhere in a tick or between two
      began_inside_a_tick = owner->in_tick;
      SetEvent(destroy_begins);
      timer.reset();
      owner->gone = true;
      destroyed = true;
    });
    const bool window_went = pump_until([&] { return destroyed && !timer_window_left(); }, 20000);
    host.join();
    EXPECT_TRUE(window_went) << "round " << round;
    EXPECT_TRUE(held_watch.expired()) << "round " << round << ": the destroyed timer still holds its tick";
    rounds_used_when_gone += owner->used_when_gone > 0;
    rounds_ticked += owner->ticks > 0;
    destroys_inside_a_tick += began_inside_a_tick;
  }
  CloseHandle(tick_began);
  CloseHandle(destroy_begins);
  EXPECT_EQ(rounds_used_when_gone, 0) << "rounds where a tick ran on after its timer was destroyed";
  EXPECT_EQ(rounds_ticked, kRounds);
  EXPECT_GE(destroys_inside_a_tick, kRounds / 2);
}

}  // namespace
}  // namespace morvane::platform
