#pragma once
// One widget's pointer response in one frame, as the toolkit adapter reports
// it (click on release without a drag, drag start / drag / drag stop past the
// threshold, double click), plus the modifiers read once per frame.
#include <optional>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
};

struct PointerInput {
  bool hovered = false;
  std::optional<Point> hover_pos;   // the pointer while it hovers the widget
  bool pressed_this_frame = false;  // the primary button went down over it this frame
  bool drag_started = false;
  bool dragged = false;  // every frame of a drag, its first and last included
  bool drag_stopped = false;
  bool clicked = false;  // released on it without a drag, or activated from the keyboard
  bool double_clicked = false;
  // The pointer in every frame it is pressed on the widget and in the frame
  // of a click or of a drag stop; none otherwise.
  std::optional<Point> interaction;
  float drag_delta_x = 0.0f;  // horizontal movement of this frame while dragged
  Modifiers modifiers;
};


}  // namespace morvane::ui
