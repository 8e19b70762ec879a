#pragma once
// Opens an address (https://...) or a file with the program the user chose
// for it (Linux: xdg-open; Windows: ShellExecuteW). Blocks the calling
// thread while the system starts it; call it on a thread of its own.
#include "base/result.hpp"

#include <string>

namespace morvane::platform {

// `target`: an address, or a file's path as UTF-8.
Status open_with_default_handler(const std::string& target);

}  // namespace morvane::platform
