#pragma once
// The crash log: one record per panic, appended to "crash.log" in the
// configuration folder; the file is cut back to its last 64 KiB (from a line
// start) whenever it grows past that.
#include "base/panic.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace morvane::crash_log {

inline constexpr std::size_t kCrashLogLimit = 65536;

// Puts crash_log_hook in front of the installed panic hook and routes
// std::terminate through it; once per process, later calls do nothing.
void install_crash_log();

// Writes the record for `info` (except on a "mv-dialog" thread, where it only
// logs), then calls `earlier`. Never reports a failure.
void crash_log_hook(const PanicHook& earlier, const PanicInfo& info);

// One record, beginning with a line feed.
std::string crash_record(const std::string& timestamp, const std::string& thread, const PanicInfo& info);

// Appends `record` to the file, then trims it to the limit. Errors are dropped.
void append_crash_record(const std::filesystem::path& file, const std::string& record);

// The kept text when `content` is over the limit: its last 64 KiB after their
// first line feed (all of them when they hold none); none when within it.
std::optional<std::string> trimmed_crash_log(const std::string& content);

// "crash.log" in the configuration folder (the private temp folder itself
// when there is no per-user base); its folder is created when missing.
std::filesystem::path crash_log_path();
std::optional<std::filesystem::path> existing_crash_log_path();

}  // namespace morvane::crash_log
