/*
 * A mutex-guarded queue of editor work, where each item carries a promise telling whether it ran.
 * post queues work and wakes the editor's thread, and run_pending drains the queue there. close
 * and drop_waiting settle the items they remove with false, outside the lock.
 */
#include "ui/editor/editor_inbox.hpp"

namespace morvane::ui {

std::shared_future<bool> EditorInbox::post(Work work, const std::function<bool()>& wanted) {
  auto ran = std::make_shared<std::promise<bool>>();
  std::shared_future<bool> result = ran->get_future().share();
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    // Refused work is settled with false at once, and the waker is not called.
    if (closed_ || (wanted && !wanted())) {
      ran->set_value(false);
      return result;
    }
    items_.push_back({std::move(work), wanted, ran});
    posted_.notify_all();
    wake = waker_;
  }
  // Called after the lock is released, so the waker may post again without blocking on mutex_.
  if (wake) wake();
  return result;
}

void EditorInbox::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

void EditorInbox::run_pending(const ParameterChange& change) {
  for (;;) {
    Item next;
    {
      std::lock_guard lock(mutex_);
      // One item is taken per lock, so work posted while another item runs is picked up by this
      // same loop.
      if (items_.empty()) return;
      next = std::move(items_.front());
      items_.pop_front();
    }
    // Outside the lock: the work calls the host.
    try {
      next.work(change);
    } catch (...) {
      next.ran->set_value(false);
      // Items behind the failing one stay queued for the next call.
      throw;  // the frame's own failure handling reports it
    }
    next.ran->set_value(true);
  }
}

void EditorInbox::close() {
  std::deque<Item> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(items_);
  }
  for (auto& item : dropped) item.ran->set_value(false);
}

void EditorInbox::drop_waiting() {
  std::deque<Item> dropped;
  {
    // `wanted` is asked under the lock, as at the post.
    std::lock_guard lock(mutex_);
    // Items posted without wanted count as unwanted and are dropped as well.
    const auto unwanted = [](const Item& item) { return !item.wanted || !item.wanted(); };
    for (auto it = items_.begin(); it != items_.end();) {
      if (unwanted(*it)) {
        dropped.push_back(std::move(*it));
        it = items_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& item : dropped) item.ran->set_value(false);
}

bool EditorInbox::wait_for_work(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, timeout, [this] { return !items_.empty(); });
}

}  // namespace morvane::ui
