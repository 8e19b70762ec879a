#pragma once
// The file-pool editor's six file operations, each run on a thread of its
// own: the thread shows its dialog, does the file work, and sends at most one
// PoolDialogResult. Failures are logged (target morvane::ui::file_pool) and
// shown in an error dialog; nothing is sent then.
#include "ui/file_pool/pool_dialog_channel.hpp"

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace morvane::ui {

// The dialogs; none (or an empty list) on cancel.
std::optional<std::vector<std::filesystem::path>> pick_audio_files();
std::optional<std::filesystem::path> pick_audio_file();
// The folder as text with every backslash turned into a slash.
std::optional<std::filesystem::path> pick_folder_path();
std::optional<std::filesystem::path> pick_pool_file();
std::optional<std::filesystem::path> pick_pool_save_path();

void add_files_thread(PoolDialogSender sender);
void add_folder_thread(PoolDialogSender sender);
void locate_file_thread(PoolDialogSender sender, std::size_t index);
void search_folder_thread(PoolDialogSender sender);
void load_pool_thread(PoolDialogSender sender);
void save_pool_thread(PoolDialogSender sender, Pool pool);

// A name without extension (no dot, or only a leading one) gets ".mvpool".
std::filesystem::path with_pool_extension(std::filesystem::path path);

// The text of the Add Folder dialog for a folder that cannot be listed.
std::string add_folder_failure_text(const std::string& error);

struct StartedPoolDialog {
  PoolDialogReceiver receiver;
  std::shared_future<void> finished;  // ready when the thread has ended
};
// A fresh channel and a detached thread running `body` with its sender.
StartedPoolDialog start_pool_dialog(std::function<void(PoolDialogSender)> body);

}  // namespace morvane::ui
