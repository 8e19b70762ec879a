/*
 * Holds window events until frames take them, cutting the stream so that each frame sees at most
 * one mouse-button change and at most one change per key slot.
 */
#include "ui/runtime/input_queue.hpp"

#include <bitset>

namespace morvane::ui {

using platform::WindowEvent;

namespace {

bool is_button(const WindowEvent& e) {
  return e.type == WindowEvent::Type::ButtonDown || e.type == WindowEvent::Type::ButtonUp;
}
bool is_key(const WindowEvent& e) {
  return e.type == WindowEvent::Type::KeyDown || e.type == WindowEvent::Type::KeyUp;
}

// Which toolkit key a stroke moves (0: none): named keys, then letters.
std::size_t key_slot(const WindowEvent& e) {
  if (e.key.key != platform::NamedKey::Unnamed) return static_cast<std::size_t>(e.key.key);
  if (e.key.letter) return 64 + static_cast<std::size_t>(e.key.letter - 'A');
  return 0;
}

}  // namespace

void InputQueue::push(const WindowEvent& event) {
  // The limit counts all waiting events, not just moves, so a long backlog of keys can also stop
  // new moves.
  if (event.type == WindowEvent::Type::PointerMove && pending_.size() >= move_limit) return;
  pending_.push_back(event);
}

std::vector<WindowEvent> InputQueue::take_frame() {
  std::vector<WindowEvent> frame;
  bool button_changed = false;
  std::bitset<128> keys_changed;
  while (!pending_.empty()) {
    const WindowEvent& e = pending_.front();
    if (is_button(e)) {
      // The first event always goes in, so every call that finds events waiting takes at least
      // one. Example: ButtonDown, PointerMove, ButtonUp gives a first frame of the press and the
      // move; the release waits.
      if (button_changed) break;
      button_changed = true;
    } else if (is_key(e)) {
      const std::size_t slot = key_slot(e);
      // A stroke with no slot (neither named nor a letter) never ends a frame.
      if (slot != 0) {
        if (keys_changed.test(slot)) break;
        keys_changed.set(slot);
      }
    }
    frame.push_back(e);
    pending_.pop_front();
  }
  return frame;
}

}  // namespace morvane::ui
