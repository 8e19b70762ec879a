#include "ui/toolkit/guards.hpp"

namespace morvane::ui {
namespace {

// One note per UI thread: the frames of an editor run on one thread.
thread_local bool close_failed = false;
thread_local std::string close_failure;

}  // namespace

void note_failed_close(std::string_view what) noexcept {
  if (close_failed) return;
  close_failed = true;
  try {
    close_failure.assign(what);
  } catch (...) {
    // The note itself stands; only its text is lost.
  }
}

std::optional<std::string> take_failed_close() {
  if (!close_failed) return std::nullopt;
  close_failed = false;
  std::string what = std::move(close_failure);
  close_failure.clear();
  return what.empty() ? std::string("a closing call failed") : what;
}

}  // namespace morvane::ui
