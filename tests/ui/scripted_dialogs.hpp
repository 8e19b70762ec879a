/*
 * Scripts the answers to file dialogs for tests. The constructor installs a process-wide hook that
 * captures this object and the destructor removes it, so copying is deleted and one instance
 * should live at a time. Queued answers are used first in, first out, one per request, and every
 * request is stored whether or not an answer was waiting.
 */
#pragma once
// Replaces the native file dialogs with scripted answers (none = cancel)
// and records every request, while in scope.
#include "platform/file_dialogs.hpp"

#include <deque>
#include <mutex>
#include <vector>

namespace morvane::testing {

class ScriptedDialogs {
 public:
  ScriptedDialogs() {
    platform::set_file_dialog_hook([this](const platform::FileDialogRequest& request) {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      // With an empty queue, a default answer is returned, so unscripted dialogs act as cancelled.
      if (answers_.empty()) return platform::FileDialogAnswer{};
      auto answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~ScriptedDialogs() { platform::set_file_dialog_hook(nullptr); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void choose(std::vector<std::filesystem::path> paths) {
    std::lock_guard lock(mutex_);
    // Each call queues one answer, so queue as many answers as the code under test will ask for.
    answers_.push_back(std::move(paths));
  }
  void cancel() {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::nullopt);
  }
  std::vector<platform::FileDialogRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Guards both containers because the hook and the test's own calls may run on different threads;
  // it is mutable so the const requests() can lock it.
  mutable std::mutex mutex_;
  std::deque<platform::FileDialogAnswer> answers_;
  std::vector<platform::FileDialogRequest> requests_;
};

}  // namespace morvane::testing
