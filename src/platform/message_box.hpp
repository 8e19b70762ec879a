#pragma once
// The native message box: one OK button, an error icon, no owner window.
// Linux: zenity's error dialog, started without a shell. Windows:
// MessageBoxW, topmost.
#include "base/result.hpp"

#include <string>
#include <vector>

namespace morvane::platform {

// The zenity argument vector that shows `title` and `text` unchanged.
std::vector<std::string> message_box_command(const std::string& title, const std::string& text);

// Shows the box and blocks the calling thread until the user closes it.
Status show_message_box(const std::string& title, const std::string& text);

}  // namespace morvane::platform
