#pragma once
// Work the editor hands to a short-lived thread of its own and whose result
// it polls once per frame, so the UI thread never waits on file I/O, the
// host or the host-state lock.
#include "ui/editor/own_thread.hpp"

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace morvane::ui {

template <class T>
class BackgroundTask {
 public:
  BackgroundTask() = default;
  BackgroundTask(std::shared_future<T> result, T fallback)
      : result_(std::move(result)), fallback_(std::move(fallback)) {}

  bool valid() const { return result_.valid(); }
  bool finished() const {
    return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  // Never blocks: the result once the work has ended, none while it runs.
  // Work that could not run or threw gives the fallback.
  std::optional<T> poll() const {
    if (!finished()) return std::nullopt;
    try {
      return result_.get();
    } catch (...) {
      return fallback_;
    }
  }
  // For tests and tools only; the editor never waits.
  void wait() const {
    if (result_.valid()) result_.wait();
  }

 private:
  std::shared_future<T> result_;
  std::optional<T> fallback_;
};

// Runs `work` on a detached thread (see run_on_own_thread for a thread that
// cannot start: logged under `log_target`, shown under `title`).
template <class T>
BackgroundTask<T> start_background_task(std::function<T()> work, T fallback, const std::string& log_target,
                                        const std::string& title) {
  auto promise = std::make_shared<std::promise<T>>();
  std::shared_future<T> result = promise->get_future().share();
  run_on_own_thread(
      [work = std::move(work), promise] {
        try {
          promise->set_value(work());
        } catch (...) {
          promise->set_exception(std::current_exception());
          throw;  // the thread guard records it
        }
      },
      log_target, title);
  return BackgroundTask<T>(std::move(result), std::move(fallback));
}

}  // namespace morvane::ui
