#pragma once
// mvhost's main loop for an open editor: periodic timers and readable file
// descriptors, as a DAW's UI loop offers them to plug-ins (CLAP timer and
// fd support, the VST3 IRunLoop).
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace mvhost {

// Waits at most `wait_ms` until one of `fds` is readable (or hung up);
// which are. Windows has no such descriptors for plug-ins: it waits for
// window messages and dispatches them.
std::vector<bool> wait_readable(const std::vector<int>& fds, int wait_ms);

// Windows: the timer messages the UI loop has handed to the plug-in's
// windows (their own timers drive the editor's frames there); 0 elsewhere.
std::uint64_t plugin_window_ticks();
// How long those took to handle (the editor's frames), in milliseconds.
struct TickTimes {
  std::uint64_t count = 0;
  double total_ms = 0.0;
  double max_ms = 0.0;
};
TickTimes plugin_window_tick_times();

class HostLoop {
 public:
  using Callback = std::function<void()>;

  // Returns the timer's id (never 0).
  std::uint32_t add_timer(std::uint32_t period_ms, Callback callback);
  bool remove_timer(std::uint32_t id);
  bool add_fd(int fd, const void* owner, Callback callback);
  bool remove_fd(int fd);
  bool remove_fds_of(const void* owner);
  std::size_t timer_count() const { return timers_.size(); }
  std::size_t fd_count() const { return fds_.size(); }
  // How many timer callbacks have run (the editor draws a frame on each).
  std::uint64_t timer_runs() const { return timer_runs_; }

  // Waits at most `max_wait_ms` for a due timer or a readable descriptor
  // (and for `extra_fd`, when not -1), then runs what is due.
  void run_once(int max_wait_ms, int extra_fd = -1);

 private:
  struct Timer {
    std::uint32_t id;
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point due;
    Callback callback;
  };
  struct Fd {
    int fd;
    const void* owner;
    Callback callback;
  };
  std::vector<Timer> timers_;
  std::vector<Fd> fds_;
  std::uint32_t next_id_ = 1;
  std::uint64_t timer_runs_ = 0;
};

}  // namespace mvhost
