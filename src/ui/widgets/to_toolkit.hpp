#pragma once
// The widget logic's plain points, rectangles and colours in the toolkit's
// terms and back.
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toolkit/colour.hpp"
#include "ui/widgets/geometry.hpp"

namespace morvane::ui {

inline ImVec2 to_imvec(Point p) { return ImVec2(p.x, p.y); }
inline ImRect to_imrect(const Rect& r) { return ImRect(r.left, r.top, r.right, r.bottom); }
inline Rect to_rect(const ImRect& r) { return {r.Min.x, r.Min.y, r.Max.x, r.Max.y}; }
inline Color32 to_color32(Colour c) { return Color32::premultiplied(c.r, c.g, c.b, c.a); }

}  // namespace morvane::ui
