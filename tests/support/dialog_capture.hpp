/*
 * Installs its sink on construction and, in the destructor, sets the sink to nullptr rather than
 * restoring any earlier one; shown() hands back a copy taken under the lock.
 */
#pragma once
// Records error dialogs (title and text) instead of showing them, while in
// scope.
#include "utilities/general/error_dialog.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace morvane::testing {

struct ShownDialog {
  std::string title, text;
};

class DialogCapture {
 public:
  DialogCapture() {
    // The lambda holds this, so the sink must be cleared before the object dies, which the
    // destructor does, and copying is deleted for the same reason.
    set_error_dialog_sink([this](const std::string& title, const std::string& text) {
      std::lock_guard lock(mutex_);
      shown_.push_back({title, text});
    });
  }
  ~DialogCapture() { set_error_dialog_sink(nullptr); }
  DialogCapture(const DialogCapture&) = delete;
  DialogCapture& operator=(const DialogCapture&) = delete;

  std::vector<ShownDialog> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ShownDialog> shown_;
};

}  // namespace morvane::testing
