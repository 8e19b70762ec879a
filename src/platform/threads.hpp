#pragma once
// Every thread we start runs under the crash-log guard: an escaping exception
// writes one crash record and ends the thread, never the host.
#include "base/result.hpp"

#include <functional>
#include <optional>
#include <string>

namespace morvane::platform {

// Starts a detached thread; it shows its dialogs with the caller's dialog
// owner (dialog_owner.hpp). `name` (the system may keep only 15 bytes of it) may be empty.
// A thread that cannot be started is logged (target morvane::platform::threads).
// The library stays loaded from the first call on (module_residence.hpp).
void spawn_detached(std::string name, std::function<void()> work);

// As spawn_detached, but tells the caller when the thread could not be
// started (the system's error text) instead of logging it.
Status try_spawn_detached(std::string name, std::function<void()> work);

// Names the calling thread (for us and for the system's tools); we keep its
// first 64 bytes.
void set_current_thread_name(const std::string& name);

// The name given with set_current_thread_name or spawn_detached; none for
// threads we did not name (the host's threads among them).
std::optional<std::string> current_thread_name();

}  // namespace morvane::platform
