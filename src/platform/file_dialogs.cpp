#include "platform/file_dialogs.hpp"

#include "platform/run_program.hpp"
#include "utilities/logging.hpp"

#include <mutex>

namespace morvane::platform {
namespace {

// Selected paths are separated by a line feed; file names holding one are
// not supported by the dialog's output.
constexpr const char* kSeparator = "\n";

std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

FileDialogHook& installed_hook() {
  static FileDialogHook hook;
  return hook;
}

std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::vector<std::filesystem::path> split_paths(const std::string& output) {
  std::vector<std::filesystem::path> paths;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find(kSeparator, start);
    if (end == std::string::npos) end = output.size();
    if (end > start) paths.emplace_back(output.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

// What the system's save dialogs do: a typed name without extension gets the
// default one.
std::filesystem::path with_default_extension(std::filesystem::path path, const FileDialogRequest& request) {
  if (!request.append_default_extension || request.extensions.empty()) return path;
  if (path.has_extension()) return path;
  path += "." + request.extensions.front();
  return path;
}

}  // namespace

std::vector<std::string> zenity_file_dialog_arguments(const FileDialogRequest& request) {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  switch (request.kind) {
    case FileDialogKind::OpenFile: break;
    case FileDialogKind::OpenFiles:
      args.push_back("--multiple");
      args.push_back(std::string("--separator=") + kSeparator);
      break;
    case FileDialogKind::ChooseFolder: args.push_back("--directory"); break;
    case FileDialogKind::SaveFile:
      args.push_back("--save");
      args.push_back("--confirm-overwrite");
      break;
  }
  std::string start;
  if (!request.start_folder.empty()) start = (request.start_folder / "").string();
  if (request.kind == FileDialogKind::SaveFile) start += request.default_name;
  if (!start.empty()) args.push_back("--filename=" + start);
  if (!request.filter_name.empty() && !request.extensions.empty()) {
    std::string filter = "--file-filter=" + request.filter_name + " |";
    for (const auto& ext : request.extensions) {
      filter += " *." + ext;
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

FileDialogAnswer show_file_dialog(const FileDialogRequest& request) {
  FileDialogHook hook;
  {
    std::lock_guard lock(hook_mutex());
    hook = installed_hook();
  }
  if (hook) return hook(request);

  auto outcome = run_program_for_output(zenity_file_dialog_arguments(request));
  if (!outcome) {
    MV_LOG_WARN("morvane::platform::file_dialogs", "Could not show a file dialog: {}", outcome.error());
    return std::nullopt;
  }
  // zenity ends with 1 on cancel and with other codes when it cannot show
  // the dialog; both mean that nothing was chosen.
  if (outcome.value().exit_status != 0) return std::nullopt;
  std::string text = outcome.value().output;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  auto paths = split_paths(text);
  if (paths.empty()) return std::nullopt;
  if (request.kind != FileDialogKind::OpenFiles) paths.resize(1);
  if (request.kind == FileDialogKind::SaveFile) paths.front() = with_default_extension(paths.front(), request);
  return paths;
}

}  // namespace morvane::platform
