/*
 * Runs the editor's Pitch Quantization file work (dialogs, reads, writes) and the file pool's
 * apply. Each load or save thread body ends either in refresh_quant_grids, which makes the plug-in
 * read its quantization file again, or in an error dialog. A cancelled dialog also ends in a
 * refresh. save_quant_text and save_quant_text_as check the TOML on the calling thread before
 * starting a background task, and the spawn_* functions wrap their bodies in run_on_own_thread.
 * Failures are logged under kLog, and most are also shown in a dialog.
 */
#include "ui/editor/handlers.hpp"

#include "platform/atomic_file.hpp"
#include "platform/file_dialogs.hpp"
#include "ui/editor/own_thread.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_file.hpp"
#include "utilities/general/toml_document.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLog = "morvane::ui::editor::handlers";
constexpr const char* kLoadHint =
    "This loads pitch quantization grids (.toml files).\nTo load sounds, use the File Pool.";

// Asks for a single .toml path and gives the first one. A cancelled or empty answer becomes
// cancel_error.
Result<fs::path> pick_toml(platform::FileDialogKind kind, const char* filter_name, const char* default_name,
                           const char* cancel_error) {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter_name = filter_name;
  request.extensions = {"toml"};
  request.default_name = default_name;
  auto answer = platform::show_file_dialog(request);
  if (!answer || answer->empty()) return failure(cancel_error);
  return answer->front();
}

// The edited text must be TOML before anything is saved.
bool check_quant_text(const std::string& text) {
  // Only the syntax is checked; the parsed document is discarded, and the parser's message goes
  // into the dialog.
  auto parsed = parse_toml(text);
  if (parsed) return true;
  show_error_dialog("TOML Syntax Error", "TOML syntax error:\n\n" + parsed.error());
  return false;
}

void report_save_failure(const std::string& error) {
  MV_LOG_WARN(kLog, "TOML file save failed: {}", error);
  show_error_dialog("Save TOML Failed", error);
}

}  // namespace

bool apply_file_pool(HostStateSlot& slot, std::string_view pool_json) {
  auto stored = store_file_pool(slot, pool_json);
  if (stored) return true;
  MV_LOG_WARN(kLog, "Pool apply failed: {}", stored.error());
  show_error_dialog("Apply File Pool Failed", stored.error());
  return false;
}

Result<fs::path> pick_quant_file() {
  return pick_toml(platform::FileDialogKind::OpenFile, "TOML", "", "Failed to open file");
}

Result<fs::path> pick_quant_save_path() {
  return pick_toml(platform::FileDialogKind::SaveFile, "TOML File", "custom_quantization.toml",
                   "Failed to save file");
}

void refresh_quant_grids(HostStateSlot& slot) {
  if (auto reapplied = reapply_host_state(slot); !reapplied)
    MV_LOG_WARN(kLog, "Failed to refresh TOML file: {}", reapplied.error());
}

void load_quant_file_thread(HostStateSlot& slot) {
  auto chosen = pick_quant_file();
  if (!chosen) {
    // Even on cancel the grids are refreshed, so the plug-in re-reads whatever file is already
    // stored.
    refresh_quant_grids(slot);
    return;
  }
  // Gives the first failure among reading (capped at kQuantFileLimit), parsing and storing the
  // path. A file that is not TOML is never stored.
  Status loaded = [&]() -> Status {
    MV_TRY_ASSIGN(const std::string text, read_text_file(chosen.value(), kQuantFileLimit));
    MV_TRY(parse_toml(text));
    return store_quant_file_path(slot, chosen.value());
  }();
  if (loaded) {
    refresh_quant_grids(slot);
    return;
  }
  MV_LOG_WARN(kLog, "TOML file load failed: {}", loaded.error());
  // The dialog shows kLoadHint rather than the error text; the error itself is only logged.
  show_error_dialog("Load TOML Failed", kLoadHint);
}

bool save_quant_text_thread(const fs::path& path, const std::string& text, HostStateSlot& slot) {
  // The grids are refreshed only after the write succeeds, so the plug-in re-reads the new text
  // and not the old.
  if (auto written = platform::write_file_atomically(path, text); !written) {
    report_save_failure(written.error());
    return false;
  }
  refresh_quant_grids(slot);
  return true;
}

bool save_quant_text_as_thread(const std::string& text, HostStateSlot& slot) {
  auto chosen = pick_quant_save_path();
  if (!chosen) {
    refresh_quant_grids(slot);
    return false;
  }
  Status saved = platform::write_file_atomically(chosen.value(), text);
  // The path is stored only once the write has succeeded. Either failure goes through
  // report_save_failure with no refresh.
  if (saved) saved = store_quant_file_path(slot, chosen.value());
  if (!saved) {
    report_save_failure(saved.error());
    return false;
  }
  refresh_quant_grids(slot);
  return true;
}

std::shared_future<void> spawn_refresh_quant_grids(HostStateSlotHandle slot) {
  // The handle is captured by value so the detached thread does not refer to the caller's
  // variable.
  return run_on_own_thread([slot] { refresh_quant_grids(*slot); }, kLog, "Error");
}

std::shared_future<void> spawn_load_quant_file(HostStateSlotHandle slot) {
  return run_on_own_thread([slot] { load_quant_file_thread(*slot); }, kLog, "Load TOML Failed");
}

bool save_quant_text(HostStateSlotHandle slot, std::string text, const std::optional<fs::path>& path,
                     BackgroundTask<bool>* started) {
  // Invalid TOML stops the save before any dialog or thread is started, and the window stays open.
  if (!check_quant_text(text)) return false;
  // A missing path, or one may_save_without_asking rejects (another extension, or something there
  // that is not a regular file), falls back to Save As.
  if (!path || !may_save_without_asking(*path, "toml")) {
    save_quant_text_as(std::move(slot), std::move(text), started);
    return false;  // the window stays open while the save dialog runs
  }
  // The text and path are moved or copied into the lambda because the caller's copies may be gone
  // by the time the thread runs.
  auto done = start_background_task<bool>(
      [slot, text = std::move(text), path = *path] { return save_quant_text_thread(path, text, *slot); }, false, kLog,
      "Save TOML Failed");
  // started receives the task only when one was launched. A null pointer means the caller gets no
  // handle.
  if (started) *started = done;
  return true;
}

bool save_quant_text_as(HostStateSlotHandle slot, std::string text, BackgroundTask<bool>* started) {
  if (!check_quant_text(text)) return false;
  auto done = start_background_task<bool>(
      [slot, text = std::move(text)] { return save_quant_text_as_thread(text, *slot); }, false, kLog,
      "Save TOML Failed");
  if (started) *started = done;
  return true;
}

}  // namespace morvane::ui
