#pragma once
// Editor operations on the file pool and the custom quantization file. The
// quantization file's dialogs, reads and writes run on short-lived threads
// whose outcome the editor polls.
// Log target: morvane::ui::editor::handlers.
#include "ui/editor/background_task.hpp"
#include "ui/editor/state.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace morvane::ui {

// store_file_pool; a failure is logged and shown ("Apply File Pool Failed").
// True when the pool was stored.
bool apply_file_pool(HostStateSlot& slot, std::string_view pool_json);

// The quantization file dialogs; cancel gives "Failed to open file" /
// "Failed to save file".
Result<std::filesystem::path> pick_quant_file();
Result<std::filesystem::path> pick_quant_save_path();

// Hands the state back unchanged so the plug-in reads the file again;
// failures are logged only.
void refresh_quant_grids(HostStateSlot& slot);

std::shared_future<void> spawn_load_quant_file(HostStateSlotHandle slot);

// Save / Save As of the Pitch Quantization window. True when a save thread
// was started (the window then closes). Save writes to `path` without asking
// only when it is a ".toml" path that is a regular file or does not exist
// yet; otherwise it behaves as when there is no current file (Save As, and
// false). `started` receives the save thread's outcome when one was started:
// true once the text is on disk (and, for Save As, its path stored).
bool save_quant_text(HostStateSlotHandle slot, std::string text, const std::optional<std::filesystem::path>& path,
                     BackgroundTask<bool>* started = nullptr);
bool save_quant_text_as(HostStateSlotHandle slot, std::string text, BackgroundTask<bool>* started = nullptr);

// The thread bodies; the savers give true when the text was saved (a
// cancelled dialog or a failure gives false).
void load_quant_file_thread(HostStateSlot& slot);
bool save_quant_text_thread(const std::filesystem::path& path, const std::string& text, HostStateSlot& slot);
bool save_quant_text_as_thread(const std::string& text, HostStateSlot& slot);

// refresh_quant_grids on a thread of its own (it waits on the host).
std::shared_future<void> spawn_refresh_quant_grids(HostStateSlotHandle slot);

}  // namespace morvane::ui
