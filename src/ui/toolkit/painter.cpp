#include "ui/toolkit/painter.hpp"

#include <cmath>

#include "ui/toolkit/fonts.hpp"

namespace morvane::ui {

namespace {

// Segments for a full circle, as the toolkit picks them for its radius.
int circle_segments(ImDrawList* list, float radius) {
  const int n = list->_CalcCircleAutoSegmentCount(radius);
  return n < 12 ? 12 : n;
}

}  // namespace

void Painter::rect_filled(const ImRect& r, float rounding, Color32 fill) const {
  if (fill.a == 0) return;
  list_->AddRectFilled(r.Min, r.Max, to_straight(fill), rounding);
}

void Painter::rect_stroke(const ImRect& r, float rounding, Stroke stroke) const {
  if (stroke.empty()) return;
  list_->PathRect(r.Min, r.Max, rounding);  // on the edge itself: the stroke is centred on it
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_Closed, stroke.width);
}

void Painter::circle_filled(ImVec2 centre, float radius, Color32 fill) const {
  if (fill.a == 0 || radius <= 0.0f) return;
  list_->AddCircleFilled(centre, radius, to_straight(fill), circle_segments(list_, radius));
}

void Painter::circle_stroke(ImVec2 centre, float radius, Stroke stroke) const {
  if (stroke.empty() || radius <= 0.0f) return;
  const int n = circle_segments(list_, radius);
  const float a_max = IM_PI * 2.0f * (n - 1.0f) / n;
  list_->PathArcTo(centre, radius, 0.0f, a_max, n - 1);
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_Closed, stroke.width);
}

void Painter::line_segment(ImVec2 a, ImVec2 b, Stroke stroke) const {
  if (stroke.empty()) return;
  list_->PathLineTo(a);
  list_->PathLineTo(b);
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_None, stroke.width);
}

void Painter::polyline(std::span<const ImVec2> points, Stroke stroke) const {
  if (stroke.empty() || points.size() < 2) return;
  list_->AddPolyline(points.data(), static_cast<int>(points.size()), to_straight(stroke.colour), ImDrawFlags_None,
                     stroke.width);
}

void Painter::convex_polygon(std::span<const ImVec2> points, Color32 fill, Stroke stroke) const {
  if (points.size() < 3) return;
  if (fill.a != 0) list_->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), to_straight(fill));
  if (!stroke.empty())
    list_->AddPolyline(points.data(), static_cast<int>(points.size()), to_straight(stroke.colour),
                       ImDrawFlags_Closed, stroke.width);
}

void Painter::image(ImTextureID texture, const ImRect& r, ImVec2 uv0, ImVec2 uv1, Color32 tint,
                    float rounding) const {
  if (!texture) return;
  if (rounding > 0.0f)
    list_->AddImageRounded(texture, r.Min, r.Max, uv0, uv1, to_straight(tint), rounding);
  else
    list_->AddImage(texture, r.Min, r.Max, uv0, uv1, to_straight(tint));
}

ImRect Painter::text(ImVec2 pos, std::string_view s, FontId font, Color32 colour, float wrap_width) const {
  const auto [imfont, size] = fonts_.find(font);
  const ImVec2 extent = text_size(fonts_, s, font, wrap_width);
  if (!s.empty() && colour.a != 0)
    list_->AddText(imfont, size, pos, to_straight(colour), s.data(), s.data() + s.size(), wrap_width);
  return {pos, ImVec2(pos.x + extent.x, pos.y + extent.y)};
}

ImRect Painter::text_centred(ImVec2 centre, std::string_view s, FontId font, Color32 colour) const {
  const ImVec2 extent = text_size(fonts_, s, font);
  return text(ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), s, font, colour);
}

ImVec2 text_size(const FontTable& fonts, std::string_view s, FontId font, float wrap_width) {
  const auto [imfont, size] = fonts.find(font);
  if (!imfont) return {0.0f, size};
  return imfont->CalcTextSizeA(size, FLT_MAX, wrap_width, s.data(), s.data() + s.size());
}

}  // namespace morvane::ui
