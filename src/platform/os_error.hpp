#pragma once
// The text of an operating-system error as users see it in our messages,
// e.g. "Permission denied (os error 13)".
#include <string>

namespace morvane::platform {

std::string os_error_text(int error_number);

}  // namespace morvane::platform
