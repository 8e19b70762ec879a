#include "platform/ui_thread_timer.hpp"
#include "platform/window_class_win32.hpp"

#include <windows.h>

#include "support/win32_message_pump.hpp"
#include "support/win32_own_windows.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace morvane::platform {
namespace {

bool pump_until(const std::function<bool()>& done, int ms, UINT only = 0) {
  return testing::pump_messages_until(done, ms, only);
}
void pump_for(int ms) { pump_until([] { return false; }, ms); }

// A message-only window of the timer's class is still there.
bool timer_window_left() {
  const Win32WindowClass timer_class = timer_window_class(nullptr);  // registered by the first timer
  return testing::own_message_window_left(timer_class.name);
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
// loop turns: the destroy does not wait for a tick under way (that tick may
// be inside a host call waiting for the destroying thread), the tick ends on
// what it captured, and no tick begins after the destroy. In every other
// round the destroy comes inside a tick that waits for it to return; in the
// rest, wherever it falls. The UI thread dispatches only timer messages
// until the destroy is over and a while after, so the destroyed timer's
// window is still there and still firing then.
TEST(UiThreadTimer, DestroyedOnAnotherThreadWhileTickingItDoesNotWaitForTheTick) {
  constexpr int kRounds = 200;
  // Outlives the timer, its window and its ticks.
  struct Round {
    std::atomic<bool> in_tick{false};
    std::atomic<bool> captures_gone{false};
    std::atomic<int> ticks{0};
    std::atomic<int> used_when_gone{0};
    std::atomic<bool> waited_out{false};  // the tick waited for the destroy in vain
  };
  // What a tick captures: it must live until the tick under way has ended.
  struct Captured {
    explicit Captured(Round& r) : round(&r) {}
    ~Captured() { round->captures_gone = true; }
    Round* round;
  };
  const HANDLE tick_began = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE destroy_returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(tick_began && destroy_returned);
  int rounds_used_when_gone = 0;
  int rounds_ticked = 0;
  int rounds_waited_for_the_tick = 0;
  int rounds_ticked_after_the_destroy = 0;
  int destroys_inside_a_tick = 0;
  for (int round = 0; round < kRounds; ++round) {
    const bool inside_a_tick = round % 2 == 0;
    ResetEvent(tick_began);
    ResetEvent(destroy_returned);
    Round r;
    auto captured = std::make_shared<Captured>(r);
    const std::weak_ptr<Captured> captured_watch = captured;
    std::unique_ptr<UiThreadTimer> timer =
        start_ui_thread_timer(1, [c = std::move(captured), inside_a_tick, tick_began, destroy_returned] {
          Round& o = *c->round;
          if (o.captures_gone) ++o.used_when_gone;
          o.in_tick = true;
          ++o.ticks;
          SetEvent(tick_began);
          if (inside_a_tick && WaitForSingleObject(destroy_returned, 2000) != WAIT_OBJECT_0) o.waited_out = true;
          Sleep(3);  // the tick's work
          if (o.captures_gone) ++o.used_when_gone;
          o.in_tick = false;
        });
    ASSERT_TRUE(timer);
    std::atomic<bool> destroyed{false};
    bool began_inside_a_tick = false;
    bool returned_inside_a_tick = false;
    std::thread host([&] {
      WaitForSingleObject(tick_began, 10000);
      if (!inside_a_tick) Sleep(round % 7);  // anywhere in a tick or between two
      began_inside_a_tick = r.in_tick;
      timer.reset();
      returned_inside_a_tick = r.in_tick;
      SetEvent(destroy_returned);
      destroyed = true;
    });
    const bool destroy_seen = pump_until([&] { return destroyed.load(); }, 20000, WM_TIMER);
    host.join();
    // Here no tick is under way: ticks run on this thread only.
    const int ticks_at_destroy = r.ticks;
    const bool window_kept = timer_window_left();
    pump_until([] { return false; }, 30, WM_TIMER);
    const int late_ticks = r.ticks - ticks_at_destroy;
    const bool window_went = pump_until([] { return !timer_window_left(); }, 20000);
    EXPECT_TRUE(destroy_seen && window_kept && window_went) << "round " << round;
    EXPECT_TRUE(captured_watch.expired()) << "round " << round << ": the destroyed timer still holds its tick";
    rounds_used_when_gone += r.used_when_gone > 0;
    rounds_ticked += r.ticks > 0;
    rounds_ticked_after_the_destroy += late_ticks > 0;
    destroys_inside_a_tick += began_inside_a_tick;
    if (inside_a_tick) rounds_waited_for_the_tick += r.waited_out || !returned_inside_a_tick;
    if (r.waited_out) break;  // each such round costs the tick's whole wait
  }
  CloseHandle(tick_began);
  CloseHandle(destroy_returned);
  EXPECT_EQ(rounds_waited_for_the_tick, 0) << "rounds where the destroy waited for the tick under way";
  EXPECT_EQ(rounds_used_when_gone, 0) << "rounds where a tick ran on after what it captured was freed";
  EXPECT_EQ(rounds_ticked_after_the_destroy, 0) << "rounds where a tick began after the destroy returned";
  EXPECT_EQ(rounds_ticked, kRounds);
  EXPECT_GE(destroys_inside_a_tick, kRounds / 2);
}

}  // namespace
}  // namespace morvane::platform
