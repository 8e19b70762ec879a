#pragma once
// Where a popup or a tooltip goes: beside what opened it and inside the
// window. Below its anchor when it fits there, else above it, else on the
// roomier side with its height limited to that side's room (its content
// scrolls). Sideways it follows its alignment and is shifted back inside.
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

enum class PopupAlign {
  LeftEdges,    // the popup's left edge on the anchor's
  RightEdges,   // the popup's right edge on the anchor's
  BesideRight,  // `offset` right of the anchor, or `offset` left of it when that does not fit
};

struct PopupAnchor {
  Rect rect;    // what opened the popup (a point for a tooltip at the pointer)
  PopupAlign align = PopupAlign::LeftEdges;
  float gap = 0.0f;     // vertical distance between the anchor and the popup
  float offset = 0.0f;  // horizontal distance, for BesideRight
  // Content that cannot scroll (a tooltip): when it is taller than the room
  // on either side it moves up over the anchor rather than past the edge.
  bool fixed_height = false;
};

struct PopupPlacement {
  Rect rect;         // the popup's rectangle, its height limited to max_height
  float max_height;  // the room on the chosen side
};

// `size` is the popup's whole (unlimited) size, or zero while unknown.
PopupPlacement place_popup(const PopupAnchor& anchor, Point size, const Rect& bounds);

}  // namespace morvane::ui
