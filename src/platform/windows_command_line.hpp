#pragma once
// Windows only: a program's command line from its arguments, quoted so that
// the C runtime (and CommandLineToArgvW) split it back into the same
// arguments.
#include <string>
#include <vector>

namespace morvane::platform {

std::wstring windows_command_line(const std::vector<std::wstring>& arguments);

}  // namespace morvane::platform
