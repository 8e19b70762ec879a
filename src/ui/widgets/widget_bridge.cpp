#include "ui/widgets/widget_bridge.hpp"

namespace morvane::ui {

PointerInput pointer_input(const Response& r, Frame& frame) {
  const ImGuiIO& io = frame.io();
  PointerInput in;
  in.hovered = r.hovered;
  if (r.hover_pointer) in.hover_pos = Point{r.hover_pointer->x, r.hover_pointer->y};
  in.pressed_this_frame = r.hovered && io.MouseClicked[0];
  in.drag_started = r.drag_started;
  in.dragged = r.dragged;
  in.drag_stopped = r.drag_stopped;
  in.clicked = r.clicked;
  in.double_clicked = r.double_clicked;
  if (r.interact_pointer) in.interaction = Point{r.interact_pointer->x, r.interact_pointer->y};
  in.drag_delta_x = r.drag_delta.x;
  in.modifiers = {frame.ctrl(), frame.shift()};
  return in;
}

void paint(const Painter& painter, const PaintList& list) {
  for (const PaintOp& op : list) {
    if (const auto* fill = std::get_if<FillRect>(&op)) {
      painter.rect_filled(to_imrect(fill->rect), fill->rounding, to_color32(fill->colour));
    } else if (const auto* stroke = std::get_if<StrokeRect>(&op)) {
      painter.rect_stroke(to_imrect(stroke->rect), stroke->rounding, {stroke->width, to_color32(stroke->colour)});
    } else if (const auto* line = std::get_if<Line>(&op)) {
      painter.line_segment(ImVec2(line->from.x, line->from.y), ImVec2(line->to.x, line->to.y),
                           {line->width, to_color32(line->colour)});
    } else if (const auto* image = std::get_if<Image>(&op)) {
      painter.image(static_cast<ImTextureID>(image->texture), to_imrect(image->rect),
                    ImVec2(image->uv_min.x, image->uv_min.y), ImVec2(image->uv_max.x, image->uv_max.y),
                    to_color32(image->tint), image->rounding);
    }
  }
}

SliderColours slider_colours(const Style& style) {
  const Visuals& v = style.visuals;
  return {to_colour(v.inactive.bg_fill), to_colour(v.selection_bg_fill), to_colour(v.active.bg_fill)};
}

}  // namespace morvane::ui
