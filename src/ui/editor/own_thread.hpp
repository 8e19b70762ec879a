#pragma once
// The editor's file operations run on short-lived unnamed threads that
// nobody joins. The future tells when the work has ended (tests wait on it;
// the editor drops it).
#include <functional>
#include <future>
#include <string>

namespace morvane::ui {

// A thread that cannot be started is logged at warning level under
// `log_target` and shown in an error dialog titled `title`.
std::shared_future<void> run_on_own_thread(std::function<void()> work, const std::string& log_target,
                                           const std::string& title);

}  // namespace morvane::ui
