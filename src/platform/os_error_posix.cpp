#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace morvane::platform {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

std::string last_os_error_text() { return os_error_text(errno); }

}  // namespace morvane::platform
