#pragma once
// Editor operations on the file pool and the custom quantization file. The
// quantization file's dialogs, reads and writes run on short-lived threads;
// each starter returns a future that is ready when that work has ended.
// Log target: morvane::ui::editor::handlers.
#include "ui/editor/state.hpp"
#include "utilities/result.hpp"

#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace morvane::ui {

// store_file_pool; a failure is logged and shown ("Apply File Pool Failed").
void apply_file_pool(HostStateSlot& slot, std::string_view pool_json);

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
// false). `started` receives the thread's future when one was started.
bool save_quant_text(HostStateSlotHandle slot, std::string text, const std::optional<std::filesystem::path>& path,
                     std::shared_future<void>* started = nullptr);
bool save_quant_text_as(HostStateSlotHandle slot, std::string text, std::shared_future<void>* started = nullptr);

// The thread bodies.
void load_quant_file_thread(HostStateSlot& slot);
void save_quant_text_thread(const std::filesystem::path& path, const std::string& text, HostStateSlot& slot);
void save_quant_text_as_thread(const std::string& text, HostStateSlot& slot);

}  // namespace morvane::ui
