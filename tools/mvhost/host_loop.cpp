/*
 * Keeps timers and descriptor callbacks in two vectors; run_once works out a wait from the nearest
 * timer, lets the platform's wait_readable block, then runs what is due.
 */
#include "mvhost/host_loop.hpp"

#include <algorithm>

namespace mvhost {

std::uint32_t HostLoop::add_timer(std::uint32_t period_ms, Callback callback) {
  // A period of 0 becomes 1 ms, so a timer cannot be due on every pass; the first run comes one
  // period after adding.
  const auto period = std::chrono::milliseconds(std::max<std::uint32_t>(period_ms, 1));
  timers_.push_back({next_id_, period, std::chrono::steady_clock::now() + period, std::move(callback)});
  return next_id_++;
}

bool HostLoop::remove_timer(std::uint32_t id) {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool HostLoop::add_fd(int fd, const void* owner, Callback callback) {
  if (fd < 0) return false;
  fds_.push_back({fd, owner, std::move(callback)});
  return true;
}

bool HostLoop::remove_fd(int fd) {
  const auto before = fds_.size();
  std::erase_if(fds_, [&](const Fd& f) { return f.fd == fd; });
  return fds_.size() != before;
}

bool HostLoop::remove_fds_of(const void* owner) {
  const auto before = fds_.size();
  std::erase_if(fds_, [&](const Fd& f) { return f.owner == owner; });
  return fds_.size() != before;
}

void HostLoop::run_once(int max_wait_ms, int extra_fd) {
  const auto now = std::chrono::steady_clock::now();
  int wait = max_wait_ms;
  for (const Timer& t : timers_) {
    // Rounded up: a wait rounded down to 0 ms would spin until the timer is due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count();
    // A timer due in 0.3 ms gives a 1 ms wait, an overdue one gives 0, and the smallest over all
    // timers wins, capped by max_wait_ms.
    wait = std::min<int>(wait, static_cast<int>(std::max<long long>(left, 0)));
  }
  std::vector<int> fds;
  for (const Fd& f : fds_) fds.push_back(f.fd);
  if (extra_fd >= 0) fds.push_back(extra_fd);
  const std::vector<bool> readable = wait_readable(fds, wait);
  // Callbacks may add or remove entries: work on copies of what is due.
  std::vector<Callback> ready;
  // readable follows the order of fds, so its first fds_.size() entries match fds_; extra_fd's
  // answer, last, only ends the wait.
  for (std::size_t i = 0; i < fds_.size(); ++i) {
    if (readable[i]) ready.push_back(fds_[i].callback);
  }
  const auto after = std::chrono::steady_clock::now();
  for (Timer& t : timers_) {
    if (t.due <= after) {
      ready.push_back(t.callback);
      // Rescheduled from now rather than from the old due time, so a late pass runs the timer once
      // instead of catching up on missed runs.
      t.due = after + t.period;
      ++timer_runs_;
    }
  }
  for (Callback& c : ready) c();
}

}  // namespace mvhost
