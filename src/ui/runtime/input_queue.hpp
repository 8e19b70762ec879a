#pragma once
// Window events waiting for frames. The toolkit sees a button's state once
// per frame, so a press and its release handed over together would be lost:
// each frame takes at most one mouse-button change (and one change per key),
// and what follows waits, in order, for the next frames.
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/plugin_window.hpp"

namespace morvane::ui {

class InputQueue {
 public:
  // Pointer moves beyond this many waiting events are dropped (frames
  // stopped coming); presses, releases and keys never are.
  static constexpr std::size_t move_limit = 4096;

  void push(const platform::WindowEvent& event);
  // The events of the next frame, oldest first.
  std::vector<platform::WindowEvent> take_frame();
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }
  void clear() { pending_.clear(); }

 private:
  std::deque<platform::WindowEvent> pending_;
};

}  // namespace morvane::ui
