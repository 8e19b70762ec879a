#include "ui/editor/own_thread.hpp"

#include "platform/threads.hpp"
#include "utilities/general/error_dialog.hpp"
#include "base/logging.hpp"

#include <memory>

namespace morvane::ui {

std::shared_future<void> run_on_own_thread(std::function<void()> work, const std::string& log_target,
                                           const std::string& title) {
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> finished = done->get_future().share();
  auto started = platform::try_spawn_detached("", [work = std::move(work), done] {
    // Set even when the work throws, so nobody waits forever.
    struct Signal {
      std::shared_ptr<std::promise<void>> done;
      ~Signal() { done->set_value(); }
    } signal{done};
    work();
  });
  if (!started) {
    // The caller's target, so no per-site logger (MV_LOG_WARN) here.
    MV_LOG_TO(log::get(log_target), log::Level::warn, "Could not start a thread: {}", started.error());
    show_error_dialog(title, "Could not start a thread: " + started.error());
    done->set_value();
  }
  return finished;
}

}  // namespace morvane::ui
