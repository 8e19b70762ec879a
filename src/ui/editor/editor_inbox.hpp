#pragma once
// Work that a thread of ours hands to the editor's thread, the only thread
// on which the host takes parameter gestures. That thread runs what waits on
// every tick of the plug-in's, with the window open, hidden or closed, and at
// the start of each frame; the thread that handed it over can wait for it, so
// the state changes of the queue keep the order they were given in.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>

namespace morvane::ui {

// One parameter change as the editor makes it: begin, set, end.
using ParameterChange = std::function<void(std::string_view param_id, float normalized)>;

class EditorInbox {
 public:
  using Work = std::function<void(const ParameterChange& change)>;

  // Any thread. The future gives true once the editor ran `work`, false
  // when it never will (the editor has gone, the work threw or was
  // dropped). With `wanted`, the work is taken only while it answers true,
  // asked under the inbox's lock: a drop_waiting that follows the change of
  // its answer cannot miss the work.
  std::shared_future<bool> post(Work work, const std::function<bool()>& wanted = {});

  // Called after each post, outside the lock, on the posting thread: asks
  // the host for a call on the editor's thread.
  void set_waker(std::function<void()> waker);

  // The editor's thread: runs what waits, in the order it was posted.
  void run_pending(const ParameterChange& change);

  // The editor goes for good: what waits, and what comes later, never runs.
  void close();

  // What waits and no longer answers `wanted` with true (or was posted
  // without it) never runs: a state the host loaded itself came first. What
  // was posted after that load, and what comes later, still runs.
  void drop_waiting();

  // Tests only (the editor never waits): until work waits or `timeout` ends.
  bool wait_for_work(std::chrono::milliseconds timeout);

 private:
  struct Item {
    Work work;
    std::function<bool()> wanted;
    std::shared_ptr<std::promise<bool>> ran;
  };
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Item> items_;
  std::function<void()> waker_;
  bool closed_ = false;
};

using EditorInboxHandle = std::shared_ptr<EditorInbox>;

}  // namespace morvane::ui
