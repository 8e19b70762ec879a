/*
 * Waits with poll, counting errors and hang-ups as readable so their callbacks still run; the
 * Windows-only tick counters stay zero here.
 */
#include <poll.h>

#include "mvhost/host_loop.hpp"

namespace mvhost {

std::vector<bool> wait_readable(const std::vector<int>& fds, int wait_ms) {
  std::vector<pollfd> polled;
  for (int fd : fds) polled.push_back({fd, POLLIN, 0});
  poll(polled.data(), polled.size(), wait_ms);
  std::vector<bool> readable;
  for (const pollfd& p : polled) readable.push_back((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0);
  return readable;
}

std::uint64_t plugin_window_ticks() { return 0; }
TickTimes plugin_window_tick_times() { return {}; }

}  // namespace mvhost
