#include "utilities/audio_loading/memory_budget.hpp"

#include <unistd.h>

#include <string>

namespace morvane {

Status check_memory_for_frames(std::size_t frames) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return success();
  const auto physical = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size);
  if (frames <= physical / sizeof(float)) return success();
  return failure("Not enough memory for " + std::to_string(frames) + " frames");
}

}  // namespace morvane
