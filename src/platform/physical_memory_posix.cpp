/*
 * Installed memory on POSIX, computed as page count times page size from sysconf, with none when
 * either value is unknown.
 */
#include "platform/physical_memory.hpp"

#include <unistd.h>

#include <limits>

namespace morvane::platform {

std::optional<std::uint64_t> physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::nullopt;
  const auto count = static_cast<std::uint64_t>(pages);
  const auto size = static_cast<std::uint64_t>(page_size);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Saturates at the 64-bit maximum instead of wrapping when the product overflows.
  return count > kMax / size ? kMax : count * size;
}

}  // namespace morvane::platform
