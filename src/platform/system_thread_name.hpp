#pragma once
// The calling thread's name as the system's tools (debuggers, profilers)
// show it. Linux keeps at most 15 bytes of it.
#include <optional>
#include <string>

namespace morvane::platform {

void name_system_thread(const std::string& name);

// The name the system holds for the calling thread; none when it cannot say.
std::optional<std::string> system_thread_name();

}  // namespace morvane::platform
