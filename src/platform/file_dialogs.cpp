/*
 * Builds zenity command lines for file dialogs and routes each request either to an installed hook
 * or to the system dialog. The hook is set from any thread under a mutex. show_file_dialog copies
 * it under that lock and calls the copy outside it. Answers from the system dialog are cut to one
 * path except for OpenFiles. Save answers also get the default extension.
 */
#include "platform/file_dialogs.hpp"

#include "platform/utf8_path.hpp"

#include <mutex>

namespace morvane::platform {
namespace {

std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

FileDialogHook& installed_hook() {
  static FileDialogHook hook;
  return hook;
}

// Only the letters a to z change; all other bytes, UTF-8 sequences included, stay as they are.
std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// What the system's save dialogs do: a typed name without extension gets the
// default one.
std::filesystem::path with_default_extension(std::filesystem::path path, const FileDialogRequest& request) {
  // With extensions {"mvp", "xml"}, a typed "song" becomes "song.mvp", while "song.txt" stays as
  // it is.
  if (!request.append_default_extension || request.extensions.empty()) return path;
  if (path.has_extension()) return path;
  path += path_from_utf8("." + request.extensions.front());
  return path;
}

}  // namespace

std::vector<std::string> zenity_file_dialog_arguments(const FileDialogRequest& request) {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  switch (request.kind) {
    case FileDialogKind::OpenFile: break;
    case FileDialogKind::OpenFiles:
      args.push_back("--multiple");
      args.push_back(std::string("--separator=") + kZenitySeparator);
      break;
    case FileDialogKind::ChooseFolder: args.push_back("--directory"); break;
    case FileDialogKind::SaveFile:
      args.push_back("--save");
      args.push_back("--confirm-overwrite");
      break;
  }
  std::string start;
  // Appending an empty path adds a trailing separator, which marks the start as a folder. For a
  // Save, the default name follows it.
  if (!request.start_folder.empty()) start = utf8_of(request.start_folder / "");
  if (request.kind == FileDialogKind::SaveFile) start += request.default_name;
  if (!start.empty()) args.push_back("--filename=" + start);
  if (!request.filter_name.empty() && !request.extensions.empty()) {
    std::string filter = "--file-filter=" + request.filter_name + " |";
    for (const auto& ext : request.extensions) {
      filter += " *." + ext;
      // An extension with lower-case letters also gets an upper-case pattern; for example, "wav"
      // gives " *.wav *.WAV".
      if (upper_ascii(ext) != ext) filter += " *." + upper_ascii(ext);
    }
    args.push_back(filter);
  }
  return args;
}

void set_file_dialog_hook(FileDialogHook hook) {
  std::lock_guard lock(hook_mutex());
  installed_hook() = std::move(hook);
}

FileDialogAnswer show_file_dialog(const FileDialogRequest& asked) {
  FileDialogRequest request = asked;
  // An owner given in the request wins; otherwise the thread's current owner from DialogOwnerScope
  // is used.
  if (request.owner.window == 0) request.owner = current_dialog_owner();
  FileDialogHook hook;
  {
    std::lock_guard lock(hook_mutex());
    hook = installed_hook();
  }
  // A hook's answer is returned as it is, without the trimming or the default extension below.
  if (hook) return hook(request);

  auto paths = show_system_file_dialog(request);
  // A cancelled dialog or an empty answer becomes nullopt.
  if (!paths || paths->empty()) return std::nullopt;
  if (request.kind != FileDialogKind::OpenFiles) paths->resize(1);
  if (request.kind == FileDialogKind::SaveFile) paths->front() = with_default_extension(paths->front(), request);
  return paths;
}

}  // namespace morvane::platform
