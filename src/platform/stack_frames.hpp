#pragma once
// The calling thread's stack as the system describes it, innermost frame
// first: "module(mangled+0x1f) [0x...]" on Linux, "module+0x1f [0x...]" on
// Windows. Empty when the system cannot say.
#include <string>
#include <vector>

namespace morvane::platform {

std::vector<std::string> stack_frames();

}  // namespace morvane::platform
