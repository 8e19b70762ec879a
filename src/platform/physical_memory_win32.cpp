/*
 * Installed memory on Windows, taken from GlobalMemoryStatusEx's total physical bytes, with a zero
 * total treated as unknown.
 */
#include "platform/physical_memory.hpp"

#include <windows.h>

namespace morvane::platform {

std::optional<std::uint64_t> physical_memory_bytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0) return std::nullopt;
  return status.ullTotalPhys;
}

}  // namespace morvane::platform
