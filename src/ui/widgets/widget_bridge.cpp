/*
 * Adapts the toolkit to the widgets' toolkit-free logic in both directions. A response and frame
 * become a `PointerInput`, and a `PaintList` is replayed onto the painter. The style's visuals
 * become slider colours.
 */
#include "ui/widgets/widget_bridge.hpp"

namespace morvane::ui {

PointerInput pointer_input(const Response& r, Frame& frame) {
  PointerInput in;
  in.hovered = r.hovered;
  if (r.hover_pointer) in.hover_pos = Point{r.hover_pointer->x, r.hover_pointer->y};
  // A press counts only when it happens over this widget in this frame.
  in.pressed_this_frame = r.hovered && frame.primary_pressed();
  in.drag_started = r.drag_started;
  in.dragged = r.dragged;
  in.drag_stopped = r.drag_stopped;
  in.clicked = r.clicked;
  in.double_clicked = r.double_clicked;
  // Both positions keep their default when the response has no pointer position.
  if (r.interact_pointer) in.interaction = Point{r.interact_pointer->x, r.interact_pointer->y};
  // Only the horizontal drag distance is passed on.
  in.drag_delta_x = r.drag_delta.x;
  in.modifiers = {frame.ctrl(), frame.shift()};
  return in;
}

void paint(const Painter& painter, const PaintList& list) {
  // Ops are painted in list order, so later ops draw over earlier ones; an op that is none of
  // these four kinds draws nothing.
  for (const PaintOp& op : list) {
    if (const auto* fill = std::get_if<FillRect>(&op)) {
      painter.rect_filled(fill->rect, fill->rounding, fill->colour);
    } else if (const auto* stroke = std::get_if<StrokeRect>(&op)) {
      painter.rect_stroke(stroke->rect, stroke->rounding, {stroke->width, stroke->colour});
    } else if (const auto* line = std::get_if<Line>(&op)) {
      painter.line_segment(Point(line->from.x, line->from.y), Point(line->to.x, line->to.y),
                           {line->width, line->colour});
    } else if (const auto* image = std::get_if<Image>(&op)) {
      painter.image(static_cast<TextureHandle>(image->texture), image->rect,
                    Point(image->uv_min.x, image->uv_min.y), Point(image->uv_max.x, image->uv_max.y),
                    image->tint, image->rounding);
    }
  }
}

SliderColours slider_colours(const Style& style) {
  const Visuals& v = style.visuals;
  return {v.inactive.bg_fill, v.selection_bg_fill, v.active.bg_fill};
}

}  // namespace morvane::ui
