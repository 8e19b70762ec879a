/*
 * Opens the crash log with the system's default handler and falls back to dialogs when it cannot.
 * The same work can run on a thread of its own, so the calling frame does not wait for the
 * handler.
 */
#include "ui/settings/crash_log_opening.hpp"

#include "platform/default_handler.hpp"
#include "platform/utf8_path.hpp"
#include "ui/editor/own_thread.hpp"
#include "utilities/crash_log/crash_log.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::settings";

}  // namespace

void open_crash_log() {
  auto file = crash_log::existing_crash_log_path();
  if (!file) {
    show_error_dialog("Crash Log", kNoCrashLogText);
    return;
  }
  // The path goes to the platform as UTF-8. When opening fails, the dialog gives the path so the
  // file can still be found by hand.
  if (auto opened = platform::open_with_default_handler(platform::utf8_of(*file)); !opened) {
    MV_LOG_WARN(kLog, "Could not open the crash log: {}", opened.error());
    show_error_dialog("Crash Log", "The crash log lives at:\n" + path_text(*file));
  }
}

// The shared_future reports when open_crash_log has finished. The drawing code ignores it.
std::shared_future<void> spawn_open_crash_log() { return run_on_own_thread(open_crash_log, kLog, "Crash Log"); }

}  // namespace morvane::ui
