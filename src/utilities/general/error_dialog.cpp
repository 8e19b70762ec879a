/*
 * Sends each error dialog either to a test sink or, when none is installed, to a native message
 * box on a detached "mv-dialog" thread, so the caller never waits. The sink sits behind a mutex
 * and is copied out before it is called. open_boxes counts a native box from just before its
 * thread is spawned until that thread returns or fails to start.
 */
#include "utilities/general/error_dialog.hpp"

#include "platform/message_box.hpp"
#include "platform/threads.hpp"
#include "base/logging.hpp"

#include <atomic>
#include <memory>
#include <mutex>

#ifndef MORVANE_SUPPORT_CONTACT
// Used only when the build does not define its own contact text.
#define MORVANE_SUPPORT_CONTACT "support@brenvolt.com"
#endif

namespace morvane {

namespace {

// Function-local statics are built on first use, so a call made during another file's static
// initialization still finds them.
std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

ErrorDialogSink& sink() {
  static ErrorDialogSink installed;
  return installed;
}

std::atomic<int> open_boxes{0};

void message_box_thread(const std::string& title, const std::string& text) {
  // A box the system refuses is a failure of this thread: it leaves the
  // record that the crash hook leaves for a failed "mv-dialog" thread.
  if (auto shown = platform::show_message_box(title, text); !shown)
    MV_LOG_WARN("morvane::utilities::crash_log", "Could not show an error dialog: {}", shown.error());
}

}  // namespace

void set_error_dialog_sink(ErrorDialogSink replacement) {
  std::lock_guard lock(sink_mutex());
  sink() = std::move(replacement);
}

void show_error_dialog(std::string title, std::string text) {
  // The sink is copied under the lock and called after the lock is released, so a sink may itself
  // call set_error_dialog_sink without deadlocking on the same mutex.
  ErrorDialogSink test_sink;
  {
    std::lock_guard lock(sink_mutex());
    test_sink = sink();
  }
  if (test_sink) {
    test_sink(title, text);
    return;
  }
  // Counted before the spawn, so a test polling open_error_dialogs cannot see zero while the
  // thread is starting; each path below takes the count back once.
  open_boxes.fetch_add(1);
  auto started = platform::try_spawn_detached("mv-dialog", [title = std::move(title), text = std::move(text)] {
    message_box_thread(title, text);
    open_boxes.fetch_sub(1);
  });
  if (!started) {
    open_boxes.fetch_sub(1);
    MV_LOG_WARN("morvane::utilities::general", "Could not spawn the dialog thread: {}", started.error());
  }
}

int open_error_dialogs() { return open_boxes.load(); }

void show_support_error(const std::string& detail) {
  show_error_dialog("Error", std::string("There was an issue. Please contact support at ") +
                                 MORVANE_SUPPORT_CONTACT + " referencing the following:\n\n" + detail);
}

}  // namespace morvane
