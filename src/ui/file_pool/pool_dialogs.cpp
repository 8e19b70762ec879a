/*
 * Runs the file-pool editor's dialogs and the file work behind them on worker threads. Each
 * *_thread body shows a dialog through the pick_* helpers, does its file work and sends at most
 * one result on the sender it owns. On return the sender is dropped, which the editor's receiver
 * reads as the end of the operation. start_pool_dialog makes the channel, moves the sender into
 * the thread and hands back the receiver along with a future for the thread's end. Cancelling or
 * failing sends nothing; failures are logged and shown instead.
 */
#include "ui/file_pool/pool_dialogs.hpp"

#include "platform/file_dialogs.hpp"
#include "platform/utf8_path.hpp"
#include "ui/editor/own_thread.hpp"
#include "utilities/audio_loading/audio_files.hpp"
#include "utilities/file_pool/pool_files.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace morvane::ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLog = "morvane::ui::file_pool";

platform::FileDialogAnswer show(platform::FileDialogKind kind, const char* filter_name,
                                std::vector<std::string> extensions, const char* default_name = "") {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter_name = filter_name;
  request.extensions = std::move(extensions);
  request.default_name = default_name;
  return platform::show_file_dialog(request);
}

std::vector<std::string> audio_extensions() {
  return {SUPPORTED_AUDIO_EXTENSIONS.begin(), SUPPORTED_AUDIO_EXTENSIONS.end()};
}

std::optional<fs::path> single(const platform::FileDialogAnswer& answer) {
  // Both a cancelled dialog and an empty list give none; otherwise only the first path is kept.
  if (!answer || answer->empty()) return std::nullopt;
  return answer->front();
}

// The system's error number at the end of an error text ("... (os error 13)").
std::optional<int> os_error_number(const std::string& error) {
  constexpr std::string_view marker = "(os error ";
  // The last marker in the text counts. For example, "... (os error 5)" gives 5, and "... (os
  // error 5" gives none because the digits must be followed by ')'.
  auto at = error.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  int number = 0;
  const char* begin = error.data() + at + marker.size();
  auto [end, ec] = std::from_chars(begin, error.data() + error.size(), number);
  if (ec != std::errc() || end == begin || *end != ')') return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::vector<fs::path>> pick_audio_files() {
  auto answer = show(platform::FileDialogKind::OpenFiles, "Audio", audio_extensions());
  // An empty list is also treated as cancelled.
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

std::optional<fs::path> pick_audio_file() {
  return single(show(platform::FileDialogKind::OpenFile, "Audio", audio_extensions()));
}

std::optional<fs::path> pick_folder_path() {
  auto folder = single(show(platform::FileDialogKind::ChooseFolder, "", {}));
  if (!folder) return std::nullopt;
  std::string text = path_text(*folder);
  // Every backslash becomes a slash before the text is turned back into a path.
  std::replace(text.begin(), text.end(), '\\', '/');
  return platform::path_from_utf8(text);
}

std::optional<fs::path> pick_pool_file() {
  return single(show(platform::FileDialogKind::OpenFile, "Morvane File Pool", {"mvpool"}));
}

std::optional<fs::path> pick_pool_save_path() {
  return single(show(platform::FileDialogKind::SaveFile, "Morvane File Pool", {"mvpool"}, "untitled.mvpool"));
}

fs::path with_pool_extension(fs::path path) {
  // For example, "mine" becomes "mine.mvpool", while "mine.txt" is left unchanged.
  if (!path.has_extension()) path += ".mvpool";
  return path;
}

std::string add_folder_failure_text(const std::string& error) {
  // Denied access is EACCES or EPERM here.
  auto number = os_error_number(error);
  // Only a parsed number equal to EACCES or EPERM adds the explanation; any other error text comes
  // back unchanged.
  bool denied = number && (*number == EACCES || *number == EPERM);
  if (!denied) return error;
  return "The system blocked access to these files. Check the folder's permissions.\n\n" + error;
}

void add_files_thread(PoolDialogSender sender) {
  auto paths = pick_audio_files();
  // Returning without sending drops the sender, and the editor sees a disconnected channel.
  if (!paths) return;
  sender.send(AddFiles{std::move(*paths)});
}

void locate_file_thread(PoolDialogSender sender, std::size_t index) {
  auto path = pick_audio_file();
  if (!path) return;
  sender.send(LocateFile{std::move(*path), index});
}

void add_folder_thread(PoolDialogSender sender) {
  auto folder = pick_folder_path();
  if (!folder) return;
  auto files = list_audio_files(*folder);
  // If the folder cannot be listed, the error is logged and shown, and nothing is sent.
  if (files) {
    sender.send(AddFiles{std::move(files).value()});
    return;
  }
  MV_LOG_WARN(kLog, "Pool add folder failed: {}", files.error());
  show_error_dialog("Add Folder Failed", add_folder_failure_text(files.error()));
}

void search_folder_thread(PoolDialogSender sender) {
  auto folder = pick_folder_path();
  if (!folder) return;
  sender.send(RelocateFolder{std::move(*folder)});
}

void load_pool_thread(PoolDialogSender sender) {
  auto path = pick_pool_file();
  if (!path) return;
  auto pool = load_pool_file(*path);
  if (pool) {
    sender.send(LoadedPool{std::move(pool).value()});
    return;
  }
  MV_LOG_WARN(kLog, "Pool load failed: {}", pool.error());
  show_error_dialog("Load Pool Failed", pool.error());
}

void save_pool_thread(PoolDialogSender sender, Pool pool) {
  (void)sender;  // Save Pool sends nothing; dropping the sender ends the operation
  auto path = pick_pool_save_path();
  if (!path) return;
  // The extension is added before saving, so the file is written under the completed name.
  if (auto saved = save_pool_file(pool, with_pool_extension(*path)); !saved) {
    MV_LOG_WARN(kLog, "Pool save failed: {}", saved.error());
    show_error_dialog("Save Pool Failed", saved.error());
  }
}

StartedPoolDialog start_pool_dialog(std::function<void(PoolDialogSender)> body) {
  auto channel = make_pool_dialog_channel();
  // Holding the move-only sender behind a shared pointer keeps the lambda copyable.
  auto sender = std::make_shared<PoolDialogSender>(std::move(channel.sender));
  auto finished = run_on_own_thread(
      [body = std::move(body), sender]() mutable {
        // The sender is moved into a local and the pointer released. The sender then ends when
        // `body` returns, not when the lambda is destroyed, and the receiver sees the
        // disconnection then.
        PoolDialogSender own = std::move(*sender);
        sender.reset();
        body(std::move(own));
      },
      kLog, "Error");
  return {std::move(channel.receiver), std::move(finished)};
}

}  // namespace morvane::ui
