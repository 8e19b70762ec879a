/*
 * Paints three small controls. The toggle switch flips a bool on click with an animated knob, and
 * the hints toggle is that same switch. The power button animates continuously and sends its new
 * on/off value through the gesture tracker on each click. `widget_expansion` chooses the style's
 * expansion from the response's state.
 */
#include "ui/widgets/toggles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

float widget_expansion(const Style& style, const Response& r) {
  const Visuals& v = style.visuals;
  // Pressed or dragged both use the active visuals.
  if (r.pointer_down_on || r.dragged) return v.active.expansion;
  if (r.hovered) return v.hovered.expansion;
  return v.inactive.expansion;
}

Response toggle_switch(Ui& ui, bool& on) {
  const float h = ui.style().interact_height;
  // 1.6h by 0.8h: for h=20 this is 32 by 16.
  Response r = ui.allocate_exact_size(Point(1.6f * h, 0.8f * h), Sense::Click);
  if (r.clicked) {
    on = !on;
    r.mark_changed();
  }
  if (!r.visible) return r;
  // `p` eases between 0 and 1 over the animation time, and the knob's position follows it.
  const float p = ui.frame().animate_bool(r.id, on, ui.style().animation_time);
  Rect rect = r.rect;
  rect.expand(widget_expansion(ui.style(), r));
  const float radius = rect.height() / 2.0f;
  const Painter painter = ui.painter();
  // The rounding is the radius rounded to a whole number and clamped to 0..255.
  painter.rect_filled(rect, std::clamp(std::round(radius), 0.0f, 255.0f),
                      on ? Color32::premultiplied(163, 127, 70, 180) : Color32::rgb(56, 54, 52));
  const float left = rect.min.x + radius, right = rect.max.x - radius;
  // At 1.2 times the radius the knob is larger than the track's height.
  painter.circle_filled(Point(left + p * (right - left), rect.centre().y), 1.2f * radius,
                        Color32::rgb(200, 200, 200));
  return r;
}

Response hints_toggle(Ui& ui, bool& hints_mode) { return toggle_switch(ui, hints_mode); }

Response power_button(Ui& ui, bool& on, GestureTracker& setter, Param<framework::BoolParameter> on_off) {
  Response r = ui.allocate_exact_size(Point(30.0f, 30.0f), Sense::Click);
  if (r.visible) {
    Frame& frame = ui.frame();
    // The animation depends on time, so a repaint is requested on every visible frame.
    frame.request_repaint();
    const double t = frame.time();
    const Point c = r.rect.centre();
    constexpr float R = 15.0f;
    constexpr float pi = 3.14159265358979f;
    const Painter painter = ui.painter();
    if (on) {
      painter.circle_filled(c, R, palette::accent);
      painter.circle_stroke(c, R, {2.0f, r.hovered ? palette::accent_hovered : palette::accent});
      for (float phase : {0.0f, pi / 2.0f, pi, 3.0f * pi / 2.0f}) {
        // Four rings a quarter phase apart. As P goes 0..1 each ring grows by up to 12 points
        // while its alpha falls from 180 to 0, with a period of 2π/0.4 ≈ 15.7 seconds.
        const float P = 0.5f * static_cast<float>(std::sin(0.4 * t + phase)) + 0.5f;
        const auto alpha = static_cast<std::uint8_t>(std::clamp((1.0f - P) * 180.0f, 0.0f, 255.0f));
        painter.circle_stroke(c, R + 12.0f * P, {2.5f, Color32::unmultiplied(232, 180, 100, alpha)});
      }
    } else {
      painter.circle_filled(c, R, palette::dark_fill);
      std::array<Point, 64> ring;
      for (int i = 0; i < 64; ++i) {
        const double a = (i / 64.0) * 2.0 * pi;
        // The radius wobbles by ±0.4 in five lobes that travel around the circle with time.
        const double radius = R + 0.4 * std::sin(5.0 * a + 6.0 * t);
        ring[i] = Point(c.x + static_cast<float>(radius * std::cos(a)), c.y + static_cast<float>(radius * std::sin(a)));
      }
      painter.polyline(ring, {2.0f, Color32::unmultiplied(232, 180, 100, 70)});
    }
  }
  // The click is handled after painting, so this frame still shows the old state. The change is
  // sent without a begin or end call.
  if (r.clicked) {
    on = !on;
    setter.change(on_off.id, on ? 1.0f : 0.0f);
  }
  return r;
}

}  // namespace morvane::ui
