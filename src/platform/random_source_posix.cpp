/*
 * Fills the 32-byte seed by calling getrandom until every byte is written.
 */
#include "platform/random_source.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace morvane::platform {

SeedBytes system_random_seed() {
  SeedBytes seed{};
  std::size_t filled = 0;
  while (filled < seed.size()) {
    const ssize_t got = ::getrandom(seed.data() + filled, seed.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    // A call may return fewer bytes than asked; the next call asks only for the rest, at the new
    // offset.
    filled += static_cast<std::size_t>(got);
  }
  return seed;
}

}  // namespace morvane::platform
