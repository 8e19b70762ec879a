/*
 * Windows texts for errors: errno values go through the C runtime's strerror_s, and the thread's
 * last error goes through GetLastError and windows_error_text.
 */
#include "platform/os_error.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>

#include <cstring>

namespace morvane::platform {

std::string os_error_text(int error_number) {
  char buffer[256] = {};
  if (strerror_s(buffer, sizeof buffer, error_number) != 0) std::strcpy(buffer, "Unknown error");
  return std::string(buffer) + " (os error " + std::to_string(error_number) + ")";
}

std::string last_os_error_text() { return windows_error_text(GetLastError()); }

}  // namespace morvane::platform
