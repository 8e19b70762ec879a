/*
 * In test builds, installs a file-dialog hook once; it numbers each dialog, logs it as opened,
 * waits while the hold file exists, then answers with the paths on that dialog's line of the
 * answers file and logs the answer.
 */
#include "framework/wrapper/scripted_file_dialogs.hpp"

#if MORVANE_TEST_HOOKS
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_dialogs.hpp"
#endif

namespace morvane::wrapper {

#if MORVANE_TEST_HOOKS
namespace {

platform::FileDialogAnswer scripted_answer(const std::string& answers, int index) {
  std::ifstream in(answers);
  std::string line;
  // The file is reopened and read from its start for every dialog; fewer than index + 1 lines
  // cancels.
  for (int i = 0; i <= index; ++i)
    if (!std::getline(in, line)) return std::nullopt;
  std::vector<std::filesystem::path> paths;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find('\t', start);
    if (end == std::string::npos) end = line.size();
    // Empty pieces from doubled or trailing tabs are dropped, so a line of only tabs also cancels.
    if (end > start) paths.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (paths.empty()) return std::nullopt;
  return paths;
}

}  // namespace

void install_scripted_file_dialogs() {
  // The static initializer runs only on the first call, so later calls change nothing; an unset or
  // empty variable installs no hook.
  static const bool installed = [] {
    const char* answers = std::getenv("MORVANE_FILE_DIALOG_ANSWERS");
    if (!answers || !*answers) return false;
    platform::set_file_dialog_hook([answers = std::string(answers)](const platform::FileDialogRequest&) {
      static std::atomic<int> asked{0};
      const int index = asked.fetch_add(1);
      std::ofstream(answers + ".asked", std::ios::app) << "open " << index + 1 << '\n';
      // Left open (as a user may leave a dialog) while the ".hold" file is there.
      std::error_code error;
      while (std::filesystem::exists(answers + ".hold", error))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      auto answer = scripted_answer(answers, index);
      std::ofstream(answers + ".asked", std::ios::app) << "answered " << index + 1 << '\n';
      return answer;
    });
    return true;
  }();
  static_cast<void>(installed);
}
#else
void install_scripted_file_dialogs() {}
#endif

}  // namespace morvane::wrapper
