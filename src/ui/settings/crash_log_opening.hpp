#pragma once
// "Open Crash Log" of the Settings window: opens crash.log with the
// system's default handler on a thread of its own.
#include <future>

namespace morvane::ui {

inline constexpr const char* kNoCrashLogText = "No crash log has been written: the plugin has not crashed here.";

// No crash log: the "Crash Log" dialog saying so. A handler that cannot be
// started or ends with a non-zero status: a warning and the "Crash Log"
// dialog naming the file's path.
void open_crash_log();
std::shared_future<void> spawn_open_crash_log();

}  // namespace morvane::ui
