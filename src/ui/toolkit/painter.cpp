/*
 * Turns the editor's drawing calls into ImGui draw-list commands on the list a Painter was made
 * with, passing each premultiplied Color32 through to_straight. Each method returns early when it
 * would draw nothing: a zero-alpha fill, an empty stroke, a radius at or below zero, too few
 * points or a null texture. Text is placed and measured through the painter's FontTable, and both
 * text methods measure with text_size. ClipScope pushes a clip rectangle when made and pops it
 * when destroyed, so scopes on one list must end in reverse order.
 */
#include "ui/toolkit/painter.hpp"

#include <cmath>

#include "ui/toolkit/fonts.hpp"
#include "ui/toolkit/imgui_bridge.hpp"

namespace morvane::ui {

namespace {

// Segments for a full circle, as the toolkit picks them for its radius.
int circle_segments(ImDrawList* list, float radius) {
  // The toolkit's own count is floored at 12 so small radii still look round; a radius it would
  // give 8 segments is drawn with 12.
  const int n = list->_CalcCircleAutoSegmentCount(radius);
  return n < 12 ? 12 : n;
}

}  // namespace

void Painter::rect_filled(const Rect& r, float rounding, Color32 fill) const {
  if (fill.a == 0) return;
  list_->AddRectFilled(im(r.min), im(r.max), to_straight(fill), rounding);
}

void Painter::rect_stroke(const Rect& r, float rounding, Stroke stroke) const {
  if (stroke.empty()) return;
  list_->PathRect(im(r.min), im(r.max), rounding);  // on the edge itself: the stroke is centred on it
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_Closed, stroke.width);
}

void Painter::circle_filled(Point centre, float radius, Color32 fill) const {
  if (fill.a == 0 || radius <= 0.0f) return;
  list_->AddCircleFilled(im(centre), radius, to_straight(fill), circle_segments(list_, radius));
}

void Painter::circle_stroke(Point centre, float radius, Stroke stroke) const {
  if (stroke.empty() || radius <= 0.0f) return;
  const int n = circle_segments(list_, radius);
  // The arc covers n-1 of n equal steps, and the closed stroke adds the last one. With n = 12,
  // a_max is 11/12 of a turn, 11 segments give 12 points 30 degrees apart, and closing joins the
  // twelfth point back to the first without a doubled point.
  const float a_max = IM_PI * 2.0f * (n - 1.0f) / n;
  list_->PathArcTo(im(centre), radius, 0.0f, a_max, n - 1);
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_Closed, stroke.width);
}

void Painter::line_segment(Point a, Point b, Stroke stroke) const {
  if (stroke.empty()) return;
  list_->PathLineTo(im(a));
  list_->PathLineTo(im(b));
  list_->PathStroke(to_straight(stroke.colour), ImDrawFlags_None, stroke.width);
}

void Painter::polyline(std::span<const Point> points, Stroke stroke) const {
  if (stroke.empty() || points.size() < 2) return;
  list_->AddPolyline(im(points), static_cast<int>(points.size()), to_straight(stroke.colour), ImDrawFlags_None,
                     stroke.width);
}

void Painter::convex_polygon(std::span<const Point> points, Color32 fill, Stroke stroke) const {
  // Fewer than three points enclose no area. Fill and outline are each skipped on their own, so
  // either can be drawn alone.
  if (points.size() < 3) return;
  if (fill.a != 0) list_->AddConvexPolyFilled(im(points), static_cast<int>(points.size()), to_straight(fill));
  if (!stroke.empty())
    list_->AddPolyline(im(points), static_cast<int>(points.size()), to_straight(stroke.colour),
                       ImDrawFlags_Closed, stroke.width);
}

void Painter::image(TextureHandle texture, const Rect& r, Point uv0, Point uv1, Color32 tint,
                    float rounding) const {
  if (!texture) return;
  if (rounding > 0.0f)
    list_->AddImageRounded(texture, im(r.min), im(r.max), im(uv0), im(uv1), to_straight(tint), rounding);
  else
    list_->AddImage(texture, im(r.min), im(r.max), im(uv0), im(uv1), to_straight(tint));
}

Rect Painter::text(Point pos, std::string_view s, FontId font, Color32 colour, float wrap_width) const {
  const auto [imfont, size] = fonts_->find(font);
  // The text is measured even when nothing is drawn, so an empty or transparent text still reports
  // the rectangle it would take.
  const Point extent = text_size(*fonts_, s, font, wrap_width);
  if (!s.empty() && colour.a != 0)
    list_->AddText(imfont, size, im(pos), to_straight(colour), s.data(), s.data() + s.size(), wrap_width);
  return {pos, Point(pos.x + extent.x, pos.y + extent.y)};
}

Rect Painter::text_centred(Point centre, std::string_view s, FontId font, Color32 colour) const {
  const Point extent = text_size(*fonts_, s, font);
  // Measured without wrapping; text then measures it again from the shifted corner.
  return text(Point(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), s, font, colour);
}

Point text_size(const FontTable& fonts, std::string_view s, FontId font, float wrap_width) {
  const auto [imfont, size] = fonts.find(font);
  if (!imfont) return {0.0f, size};
  return from_im(imfont->CalcTextSizeA(size, FLT_MAX, wrap_width, s.data(), s.data() + s.size()));
}

ClipScope::ClipScope(const Painter& painter, const Rect& clip) : list_(painter.draw_list()) {
  list_->PushClipRect(im(clip.min), im(clip.max), true);
}

ClipScope::~ClipScope() {
  close_.run([this] { list_->PopClipRect(); });
}

}  // namespace morvane::ui
