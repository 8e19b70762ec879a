/*
 * Draws and drives the rotary knob of an integer parameter. Input is applied through the gesture
 * tracker first; then, if the knob is visible, it paints the glow, a background arc, the value
 * arc, a tick at the arc's end and the value text. The glow stores the time of the last frame with
 * usage at 1 in the toolkit's per-id memory, keyed by a hash of the parameter's name, and fades
 * out from that time.
 */
#include "ui/widgets/knob.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

namespace {
constexpr float kPi = 3.14159265358979f;

// Clamps before the cast, because converting a float outside 0..255 to uint8_t is undefined
// behaviour.
std::uint8_t alpha_of(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

void paint_glow(Ui& ui, Point c, WidgetId memory_id, float usage) {
  Frame& frame = ui.frame();
  const double t = frame.time();
  if (usage >= 1.0f) ui.memory().set(memory_id, t);
  const double last = ui.memory().get_or<double>(memory_id, -std::numeric_limits<double>::infinity());
  const double d = t - last;
  // Until usage first reaches 1 the stored time is minus infinity, so d is infinite and nothing is
  // drawn; the glow also stops 8 seconds after the last full frame.
  if (!(d < kKnobGlowSeconds)) return;
  const bool full = usage >= 1.0f;
  // Full usage glows at full strength; after that the strength falls linearly, so 2 s later M = 1
  // - 2/8 = 0.75.
  const float M = full ? 1.0f : static_cast<float>(1.0 - d / kKnobGlowSeconds);
  // N pulses between 0 and 1, at 4 rad/s while usage is full and at 1.5 rad/s while the glow
  // fades.
  const float N = 0.5f * static_cast<float>(std::sin(t * (full ? 4.0 : 1.5))) + 0.5f;
  const Painter painter = ui.painter();
  painter.circle_stroke(c, 28.0f + 4.0f * N,
                        {2.0f, Color32::unmultiplied(255, 60, 60, alpha_of((0.7f * N + 0.3f) * M * 255.0f))});
  // The outer ring is brightest when the inner ring is dimmest, because its alpha uses 0.5 - 0.5N.
  painter.circle_stroke(c, 32.0f + 4.0f * N,
                        {1.5f, Color32::unmultiplied(255, 60, 60, alpha_of((0.5f - 0.5f * N) * M * 200.0f))});
  // Asks for another frame so the pulse and the fade keep animating without any input.
  frame.request_repaint();
}
}  // namespace

std::vector<Point> knob_arc_points(Point c, float radius, float start, float sweep, int segments) {
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(segments) + 1);
  for (int i = 0; i <= segments; ++i) {
    // `segments` is the divisor here, so callers pass at least 1; point i sits at fraction i /
    // segments of the sweep, which lands both ends exactly.
    const float a = start + (static_cast<float>(i) / static_cast<float>(segments)) * sweep;
    points.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
  }
  return points;
}

Response rotary_knob(Ui& ui, Param<framework::IntParameter> knob, GestureTracker& setter, float usage) {
  framework::IntParameter& p = knob.param;
  Response r = ui.allocate_exact_size(Point(50.0f, 50.0f), Sense::ClickAndDrag);
  if (r.drag_started) setter.begin(knob.id, r.id);
  if (r.dragged) {
    const float current = p.normalized_value();
    // kKnobDragScale is negative and y grows downward, so dragging 25 points up adds 0.1. The
    // result is clamped to 0..1.
    const float next = std::clamp(current + r.drag_delta.y * kKnobDragScale, 0.0f, 1.0f);
    // At either end the clamped value equals the current one, so dragging further sends no sets.
    if (std::fabs(next - current) > kKnobEpsilon) setter.set(knob.id, next);
  }
  if (r.drag_stopped) setter.end(knob.id, r.id);
  if (r.double_clicked) setter.change(knob.id, p.default_normalized_value());
  // A secondary click opens and closes a gesture with no value set in between.
  if (r.secondary_clicked) {
    setter.begin(knob.id);
    setter.end(knob.id);
  }
  // Input has already been handled for a knob that is off screen; only the painting is skipped.
  if (!r.visible) return r;

  const Point c = r.rect.centre();
  const float v = p.normalized_value();
  paint_glow(ui, c, hash_id(p.name()), usage);
  const Painter painter = ui.painter();
  // The track runs 270 degrees clockwise from straight up, in 48 segments.
  painter.polyline(knob_arc_points(c, 22.0f, 3.0f * kPi / 2.0f, 3.0f * kPi / 2.0f, 48), {3.0f, Color32::rgb(65, 70, 78)});
  const float sweep = v * 3.0f * kPi / 2.0f;
  // Sweeps under 0.01 rad, meaning values near 0, draw no value arc.
  if (sweep > 0.01f) {
    // About 64 segments per full turn, with at least 8. A full sweep of 3 pi / 2 gives 48, the
    // same as the track.
    const int segments = std::max(8, static_cast<int>(std::ceil(sweep / (2.0f * kPi) * 64.0f)));
    const bool lit = r.hovered || r.dragged;
    painter.polyline(knob_arc_points(c, 22.0f, 3.0f * kPi / 2.0f, sweep, segments),
                     {3.0f, lit ? palette::accent_hovered : palette::accent});
  }
  const float a = 3.0f * kPi / 2.0f + sweep;
  const Point dir(std::cos(a), std::sin(a));
  // A tick from radius 19 to 25 crosses the 22-point arcs at the value's angle.
  painter.line_segment(Point(c.x + 19.0f * dir.x, c.y + 19.0f * dir.y), Point(c.x + 25.0f * dir.x, c.y + 25.0f * dir.y),
                       {2.0f, palette::light_text});
  painter.text_centred(c, p.value_to_text(p.value()), {11.0f, FontFamily::Monospace}, palette::light_text);
  return r;
}

}  // namespace morvane::ui
