#pragma once
// Every thread we start runs under the crash-log guard: an escaping exception
// writes one crash record and ends the thread, never the host.
#include <functional>
#include <string>

namespace morvane::platform {

// Starts a detached thread; `name` (at most 15 bytes on Linux) may be empty.
void spawn_detached(std::string name, std::function<void()> work);

}  // namespace morvane::platform
