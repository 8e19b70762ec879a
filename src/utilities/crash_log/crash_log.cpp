/*
 * Records panics and uncaught failures in a crash log. install_crash_log puts crash_log_hook in
 * front of the existing panic hook and on_terminate in front of the existing terminate handler.
 * The hook formats a record with crash_record and passes it to append_crash_record, which appends
 * it and then trims the file to its last kCrashLogLimit bytes. on_terminate builds a PanicInfo and
 * hands it to report_panic. Each step swallows its own errors, so the earlier hook or handler
 * still runs.
 */
#include "utilities/crash_log/crash_log.hpp"

#include "base/version.hpp"
#include "platform/atomic_file.hpp"
#include "platform/file_append.hpp"
#include "platform/folders.hpp"
#include "platform/threads.hpp"
#include "platform/whole_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/timestamp.hpp"
#include "base/logging.hpp"

#include <cstdlib>
#include <exception>
#include <mutex>

namespace morvane::crash_log {
namespace fs = std::filesystem;

namespace {

// The handler that set_terminate replaced; null when none was installed before.
std::terminate_handler earlier_terminate = nullptr;

// A failure that reached std::terminate: recorded like any other, then the
// earlier handler ends the process as it would have.
[[noreturn]] void on_terminate() {
  try {
    PanicInfo info{panic_payload_text(std::current_exception()), "unknown:0:0", capture_backtrace()};
    // With no active exception the payload text is replaced by a fixed message, and the location
    // stays "unknown:0:0".
    if (!std::current_exception()) info.message = "terminate called without an active exception";
    try {
      // Rethrowing is the only way to test the exception's type. A PanicError brings its own
      // location and backtrace in place of the captured ones.
      if (auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const PanicError& panic) {
      info.location = panic.location();
      info.backtrace = panic.backtrace();
    } catch (...) {
    }
    report_panic(info);
  } catch (...) {
  }
  // abort covers both a missing earlier handler and one that returns, because this function is
  // [[noreturn]].
  if (earlier_terminate) earlier_terminate();
  std::abort();
}

}  // namespace

std::string crash_record(const std::string& timestamp, const std::string& thread, const PanicInfo& info) {
  return "\n==== " + timestamp + " | Morvane v" + kVersionText + " ====\nthread: " + thread + "\npanic: " + info.message +
         "\nat: " + info.location + "\nbacktrace:\n" + info.backtrace + "\n";
}

std::optional<std::string> trimmed_crash_log(const std::string& content) {
  // For 70000 bytes the last 65536 are kept, minus everything up to and including their first line
  // feed, so the file starts on a whole line.
  if (content.size() <= kCrashLogLimit) return std::nullopt;
  std::string tail = content.substr(content.size() - kCrashLogLimit);
  auto line_feed = tail.find('\n');
  if (line_feed == std::string::npos) return tail;
  return tail.substr(line_feed + 1);
}

void append_crash_record(const fs::path& file, const std::string& record) {
  // A failed append is dropped (a FIFO in the file's place fails at once); the
  // trimming below runs all the same.
  (void)platform::append_to_file(file, record);
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // Trimming starts only once the file is past the limit, and an error reading its size skips it.
  if (ec || size <= kCrashLogLimit) return;
  auto content = platform::read_whole_file(file, kCrashLogReadLimit);
  if (!content) return;
  // Replaced whole, so a failure while trimming never costs the records.
  if (auto kept = trimmed_crash_log(content.value())) (void)platform::write_file_atomically(file, *kept);
}

void crash_log_hook(const PanicHook& earlier, const PanicInfo& info) {
  const auto thread = platform::current_thread_name();
  if (thread && *thread == "mv-dialog") {
    MV_LOG_WARN("morvane::utilities::crash_log", "Could not show an error dialog: {}", info.message);
  } else {
    try {
      append_crash_record(crash_log_path(), crash_record(utc_timestamp(), thread.value_or("unnamed"), info));
    } catch (...) {
      // Nothing of the crash log may stand between a failure and the earlier hook.
    }
  }
  if (earlier) earlier(info);
}

void install_crash_log() {
  // call_once makes later installs do nothing, so the hook is never chained in front of itself.
  static std::once_flag once;
  std::call_once(once, [] {
    PanicHook earlier = take_panic_hook();
    set_panic_hook([earlier](const PanicInfo& info) { crash_log_hook(earlier, info); });
    earlier_terminate = std::set_terminate(on_terminate);
  });
}

fs::path crash_log_path() {
  fs::path folder;
  if (auto product = product_config_folder())
    folder = *product;
  else if (auto temp = platform::private_temp_folder())
    folder = *temp;
  else
    folder = platform::per_user_temp_folder_path();
  // Unlike config_dir, a failed create_directories is neither logged nor shown; the append into
  // the missing folder then fails and is dropped.
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder / "crash.log";
}

std::optional<fs::path> existing_crash_log_path() {
  fs::path path = crash_log_path();
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  return std::nullopt;
}

}  // namespace morvane::crash_log
