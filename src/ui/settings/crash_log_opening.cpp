#include "ui/settings/crash_log_opening.hpp"

#include "platform/run_program.hpp"
#include "ui/editor/own_thread.hpp"
#include "utilities/crash_log/crash_log.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/logging.hpp"

#include <fmt/format.h>

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::settings";

Status open_with_default_handler(const std::filesystem::path& file) {
  auto ran = platform::run_program({"xdg-open", file.string()});
  if (!ran) return Error{ran.error()};
  if (ran.value().exit_status != 0) return failure(fmt::format("xdg-open exited with status {}", ran.value().exit_status));
  return success();
}

}  // namespace

void open_crash_log() {
  auto file = crash_log::existing_crash_log_path();
  if (!file) {
    show_error_dialog("Crash Log", kNoCrashLogText);
    return;
  }
  if (auto opened = open_with_default_handler(*file); !opened) {
    MV_LOG_WARN(kLog, "Could not open the crash log: {}", opened.error());
    show_error_dialog("Crash Log", "The crash log lives at:\n" + path_text(*file));
  }
}

std::shared_future<void> spawn_open_crash_log() { return run_on_own_thread(open_crash_log, kLog, "Crash Log"); }

}  // namespace morvane::ui
