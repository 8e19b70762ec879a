#pragma once
// The text of an operating-system error as users see it in our messages,
// e.g. "Permission denied (os error 13)".
#include <string>

namespace morvane::platform {

// An errno value (the C runtime's, on every system).
std::string os_error_text(int error_number);

// The calling thread's last system error (errno on Linux, GetLastError on
// Windows).
std::string last_os_error_text();

}  // namespace morvane::platform
