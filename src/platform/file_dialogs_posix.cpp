#include "platform/file_dialogs.hpp"

#include "platform/run_program.hpp"
#include "base/logging.hpp"

namespace morvane::platform {
namespace {

std::vector<std::filesystem::path> split_paths(const std::string& output) {
  std::vector<std::filesystem::path> paths;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find(kZenitySeparator, start);
    if (end == std::string::npos) end = output.size();
    if (end > start) paths.emplace_back(output.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

}  // namespace

FileDialogAnswer show_system_file_dialog(const FileDialogRequest& request) {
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
  return split_paths(text);
}

}  // namespace morvane::platform
