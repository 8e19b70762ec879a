#include "framework/wrapper/vst3_ui_thread.hpp"

#include <utility>

namespace morvane::wrapper {

void Vst3UiThread::initialized_here() {
  const std::lock_guard lock(mutex_);
  // A first claim sets `claimed_`, then takes this lock to store its own
  // thread: that store comes after this one, or this check sees the claim.
  if (!claimed_.load(std::memory_order_acquire)) thread_.store(std::this_thread::get_id(), std::memory_order_release);
}

void Vst3UiThread::claim() {
  const bool first = !claimed_.exchange(true, std::memory_order_acq_rel);
  if (!first && here() && !timer_due_.load(std::memory_order_acquire)) return;
  OwnTimer left;
  {
    const std::lock_guard lock(mutex_);
    thread_.store(std::this_thread::get_id(), std::memory_order_release);
    left = place_own_timer_here();
  }
  // A tick under way on the old thread is not waited for: it may be inside a
  // host call that waits for this one. Its turn keeps this thread's turns
  // out until it ends.
  end_own_timer(std::move(left));
}

bool Vst3UiThread::run_turn(const std::function<void()>& work) {
  if (!here()) return false;
  make_due_timer();
  if (turn_under_way_.exchange(true, std::memory_order_acq_rel)) return false;
  struct Ended {
    std::atomic<bool>& under_way;
    ~Ended() { under_way.store(false, std::memory_order_release); }
  } ended{turn_under_way_};
  work();
  return true;
}

void Vst3UiThread::start_own_timer() {
  OwnTimer left;
  {
    const std::lock_guard lock(mutex_);
    timer_wanted_ = true;
    if (here()) {
      left = place_own_timer_here();
    } else {
      // A message loop of this thread may never run the UI thread's work.
      timer_due_.store(true, std::memory_order_release);
    }
  }
  end_own_timer(std::move(left));
}

void Vst3UiThread::stop_own_timer() {
  OwnTimer own;
  {
    const std::lock_guard lock(mutex_);
    timer_wanted_ = false;
    timer_due_.store(false, std::memory_order_release);
    own = std::exchange(own_, OwnTimer{});
  }
  end_own_timer(std::move(own));
}

void Vst3UiThread::make_due_timer() {
  if (!timer_due_.load(std::memory_order_acquire)) return;
  OwnTimer left;
  {
    const std::lock_guard lock(mutex_);
    if (here()) left = place_own_timer_here();
  }
  end_own_timer(std::move(left));
}

Vst3UiThread::OwnTimer Vst3UiThread::place_own_timer_here() {
  timer_due_.store(false, std::memory_order_release);
  const std::thread::id here = std::this_thread::get_id();
  if (!timer_wanted_ || (own_.timer && own_.thread == here)) return {};
  return std::exchange(own_, make_own_timer());
}

Vst3UiThread::OwnTimer Vst3UiThread::make_own_timer() const {
  auto target = std::make_shared<TickTarget>();
  target->calls = calls_;
  auto timer = platform::start_ui_thread_timer(period_ms_, [target] {
    {
      const std::lock_guard lock(target->mutex);
      if (!target->live || !target->calls.hold()) return;
    }
    target->calls.tick();
    target->calls.let_go();
  });
  if (!timer) return {nullptr, nullptr, std::this_thread::get_id()};
  return {std::move(target), std::move(timer), std::this_thread::get_id()};
}

void Vst3UiThread::end_own_timer(OwnTimer own) {
  if (own.target) {
    const std::lock_guard lock(own.target->mutex);
    own.target->live = false;
  }
  own.timer.reset();
}

}  // namespace morvane::wrapper
