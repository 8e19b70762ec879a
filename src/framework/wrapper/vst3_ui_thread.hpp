#pragma once
// A VST3 instance's UI thread: which thread it is, the turns in which the
// work that belongs there runs, and, where the host offers no run loop, a
// timer of our own on it.
//
// The host's UI calls (setComponentHandler, createView, the view's calls,
// the run loop's timers) name its UI thread, whatever thread made or
// initialized the instance. The UI thread's work (what the editor's threads
// left for it, the editor's frames, telling the host what was marked) runs
// in turns: on the UI thread only, one at a time. A turn that finds another
// under way, on the thread that was the UI thread before a claim or further
// up its own stack, is skipped: its work waits for the next turn. Nothing
// ever waits for a turn (one under way may be inside a host call that waits
// for the very thread that would wait).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui_thread_timer.hpp"

namespace morvane::wrapper {

class Vst3UiThread {
 public:
  // What a tick of our own timer does: `hold` takes a reference to the
  // instance, false once it is going (the tick then does nothing); `tick`
  // runs; `let_go` drops the reference (the instance may go there, on the
  // UI thread).
  struct TickCalls {
    std::function<bool()> hold;
    std::function<void()> tick;
    std::function<void()> let_go;
  };
  Vst3UiThread(std::uint32_t period_ms, TickCalls calls) : period_ms_(period_ms), calls_(std::move(calls)) {}
  ~Vst3UiThread() { stop_own_timer(); }
  Vst3UiThread(const Vst3UiThread&) = delete;
  Vst3UiThread& operator=(const Vst3UiThread&) = delete;

  bool here() const { return std::this_thread::get_id() == thread_.load(std::memory_order_acquire); }
  // initialize: until a UI call names the UI thread, the initializing thread
  // stands for it (a host that does everything on one thread).
  void initialized_here();
  // A UI call: this thread is the UI thread from now on; our own timer
  // follows it. Waits for no tick under way on the old thread.
  void claim();
  // One turn of the UI thread's work: `work` runs here when this is the UI
  // thread and no other turn is under way. True when it ran.
  bool run_turn(const std::function<void()>& work);

  // A timer of our own on the UI thread's message loop: made now when this
  // is the UI thread, else at the UI thread's next claim or turn. Nothing
  // where the system offers no loop to join.
  void start_own_timer();
  // Any thread, with no lock of ours held; waits for no tick under way.
  void stop_own_timer();

 private:
  // What a tick reaches the instance through; `live` cleared, under its
  // short lock, as the timer stops: a tick then does nothing.
  struct TickTarget {
    std::mutex mutex;
    bool live = true;
    TickCalls calls;
  };
  struct OwnTimer {
    std::shared_ptr<TickTarget> target;
    std::unique_ptr<platform::UiThreadTimer> timer;
    std::thread::id thread;
  };
  OwnTimer make_own_timer() const;
  // Under mutex_, on the UI thread: our own timer, when wanted, is here.
  // Gives the one it replaced.
  OwnTimer place_own_timer_here();
  // Outside mutex_: no tick of `own` begins from here on.
  static void end_own_timer(OwnTimer own);
  // On the UI thread: a timer wanted since initialize on another thread.
  void make_due_timer();

  const std::uint32_t period_ms_;
  const TickCalls calls_;
  std::atomic<std::thread::id> thread_{std::this_thread::get_id()};
  std::atomic<bool> claimed_{false};
  std::atomic<bool> turn_under_way_{false};
  std::atomic<bool> timer_due_{false};  // wanted and not yet made on the UI thread
  // Claims on two threads, or one beside initialize or terminate: the UI
  // thread and our timer's place change together. Never held while a timer
  // is destroyed.
  std::mutex mutex_;
  bool timer_wanted_ = false;
  OwnTimer own_;
};

}  // namespace morvane::wrapper
