#include <thread>

#include "mvhost/host_loop.hpp"

namespace mvhost {

std::vector<bool> wait_readable(const std::vector<int>& fds, int wait_ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  return std::vector<bool>(fds.size(), false);
}

}  // namespace mvhost
