#pragma once
// Containers in the editor's terms, each its own toolkit window:
//   central_panel  the whole window, panel fill, 8-point margin
//   area           content at a fixed position, no frame
//   anchored_area  framed content beside an anchor (see place_popup), in
//                  front of everything drawn before it
//   modal          a black backdrop over everything that takes the clicks,
//                  content centred on top; asks to close on a backdrop click
//                  or Escape while it is the topmost modal
//   popup_below    a framed popup under its anchor (above it when it does not
//                  fit); closes on Escape and on a click outside it
//                  (optionally also inside)
//   raised         a region drawn above its neighbours in the same window
//   tooltip        shown after the style's delay while the pointer rests,
//                  beside the pointer and inside the window
#include <string>
#include <string_view>

#include "ui/toolkit/placement.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct FrameStyle {
  Point inner_margin{6.0f, 6.0f};
  Color32 fill;
  float rounding = 0.0f;
  Stroke stroke;
};

FrameStyle popup_frame(const Style& style);

namespace detail {

// The toolkit window name of a container of `kind` with `id`.
std::string window_name(std::string_view kind, WidgetId id);

}  // namespace detail

void central_panel(Frame& frame, Body body);

void area(Frame& frame, std::string_view id_text, Point pos, Body body);

// A framed area placed beside `anchor` inside the plug-in window. Its size is
// what its frame measured when last drawn; a window new to the toolkit is
// measured in a first, undrawn frame.
void anchored_area(Frame& frame, WidgetId id, const PopupAnchor& anchor, const FrameStyle& look, Body body);

// Draws the modal; true when it asks to be closed this frame.
bool modal(Frame& frame, std::string_view id_text, Body body);

// Lays `body` out in a space of `size` at the region's next place, drawn
// above everything else of the region's window (and taking the pointer
// there): a child window of its own, drawn after its parent's content.
Response raised(Ui& ui, WidgetId id, Point size, Body body);

enum class PopupClose { OnClickOutside, OnAnyClick };

// Shows the popup `popup_id` while it is open, under `anchor` (left edges
// aligned, or right edges when `align_right`), `gap` points below it, or
// above it when it does not fit below (place_popup).
void popup_below(Frame& frame, WidgetId popup_id, const Response& anchor, const FrameStyle& look, PopupClose close,
                 Body body, bool align_right = false, float gap = 0.0f);

// While `response` is hovered and the pointer has rested for the style's
// tooltip delay, shows `body` next to the pointer.
void tooltip_on_hover(Ui& ui, const Response& response, const FrameStyle& look, Body body);

}  // namespace morvane::ui
