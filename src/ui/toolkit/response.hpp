#pragma once
// What one widget's area did this frame.
//   clicked            primary button released over it, the press began on
//                      it, and the press never became a drag
//   double_clicked     a click whose press was the toolkit's double click
//   secondary_clicked  secondary button pressed and released over it
//   drag_started / dragged / drag_stopped   the press moved past the drag
//                      threshold (or was held past the click time)
#include <optional>

#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/ids.hpp"

namespace morvane::ui {

enum class Sense : unsigned char { Hover = 0, Click = 1, Drag = 2, ClickAndDrag = 3 };
inline bool senses_click(Sense s) { return (static_cast<unsigned>(s) & 1u) != 0; }
inline bool senses_drag(Sense s) { return (static_cast<unsigned>(s) & 2u) != 0; }

struct Response {
  WidgetId id = 0;
  Rect rect;
  bool enabled = true;
  bool visible = true;
  bool hovered = false;
  bool pointer_down_on = false;  // the primary button went down on it and is still down
  bool clicked = false;
  bool double_clicked = false;
  bool secondary_clicked = false;
  bool drag_started = false;
  bool dragged = false;
  bool drag_stopped = false;
  bool changed = false;
  Point drag_delta{0.0f, 0.0f};           // pointer movement this frame while dragged
  std::optional<Point> interact_pointer;   // while pressed on, and on a click or drag stop
  std::optional<Point> hover_pointer;      // pointer position while hovered

  void mark_changed() { changed = true; }
  // The union of two areas' interactions (the first one's id stays).
  Response& operator|=(const Response& other);
};

}  // namespace morvane::ui
