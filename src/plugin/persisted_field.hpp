#pragma once
// A text of the parameter set that the host state carries beside the
// parameter values, behind its own lock and shared by reference count (the
// editor keeps its own handle to `curpre`). The lock is held only for the
// copy or the replacement, never while parsing or doing file work.
#include <memory>
#include <mutex>
#include <string>

namespace morvane {

class PersistedField {
 public:
  explicit PersistedField(std::string initial = {}) : text_(std::move(initial)) {}

  std::string read() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void replace(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

using PersistedFieldHandle = std::shared_ptr<PersistedField>;

}  // namespace morvane
