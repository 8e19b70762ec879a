#pragma once
// The native message box: on Linux, zenity's error dialog (one OK button,
// error icon, no owner window), started without a shell.
#include "utilities/result.hpp"

#include <string>
#include <vector>

namespace morvane {

// The argument vector that shows `title` and `text` unchanged.
std::vector<std::string> message_box_command(const std::string& title, const std::string& text);

// Shows the box and blocks until the user closes it.
Status show_message_box(const std::string& title, const std::string& text);

}  // namespace morvane
