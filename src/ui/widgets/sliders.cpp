/*
 * Turns one frame of pointer input on a single-value slider into host calls and paint commands. A
 * drag start opens a gesture, first ending any the memory still marks open. Each interacting frame
 * then sets the value: the default with Ctrl, a fine relative move with Shift, or the pointer's
 * position otherwise. A double-click resets the value and a drag stop ends the gesture.
 * `SliderMemory` carries the fine-drag state and the open gesture between frames, and the caller
 * must load and store it around each call.
 */
#include "ui/widgets/sliders.hpp"

#include <cmath>

#include "ui/widgets/shift_colour.hpp"

namespace morvane::ui {

bool value_slider_input(const SliderInputs& slider, const Rect& track, const PointerInput& input,
                        SliderMemory& memory, GestureTracker& setter, WidgetId owner) {
  const SliderParam& param = slider.param;
  bool changed = false;
  if (input.drag_started) {
    // When a morph-enabled id is given, it is set to 0 as the drag begins.
    if (slider.morph_enabled_id) setter.change(*slider.morph_enabled_id, 0.0f);
    // A stop missed by the toolkit must not leave a gesture without its end.
    if (memory.gesture_open) setter.end(param.id(), owner);
    setter.begin(param.id(), owner);
    memory.gesture_open = true;
    // Zero travel makes the next Shift frame capture a fresh start value.
    memory.drag_amount = 0.0f;
  }

  if (input.interaction) {
    const Point p = *input.interaction;
    if (input.modifiers.ctrl) {
      setter.set(param.id(), param.default_normalized());
    } else if (input.modifiers.shift) {
      const float delta = input.dragged ? input.drag_delta_x : 0.0f;
      float start = memory.drag_norm_start;
      // Zero travel means the fine drag is starting now, so the current value becomes its anchor.
      // Starting at 0.4, 100 points of Shift travel give 0.4 + 0.15 = 0.55.
      if (memory.drag_amount == 0.0f) {
        start = param.normalized();
        memory.drag_norm_start = start;
      }
      const float amount = memory.drag_amount + delta;
      memory.drag_amount = amount;
      const float n = clamp01(start + amount * kFineDragPerPoint);
      // Sends only when the plain value would change, and sends the step-aligned form.
      if (param.differs_from_current(n)) setter.set(param.id(), param.snapped(n));
    } else {
      // Absolute position on the track: on a track starting at x=100 and 160 wide, a pointer at
      // 140 gives 0.25.
      const float n = clamp01((p.x - track.min.x) / track.width());
      if (param.differs_from_current(n)) setter.set(param.id(), param.snapped(n));
      // Resetting the travel lets a Shift drag started later anchor at wherever the pointer left
      // the value.
      memory.drag_amount = 0.0f;
    }
    // Any interacting frame reports a change, even one that sent nothing.
    changed = true;
  }

  if (input.double_clicked) {
    setter.set(param.id(), param.default_normalized());
    changed = true;
  }

  // Runs after the double-click, so a reset and a stop in the same frame both happen.
  if (input.drag_stopped) end_open_gesture(param, memory, setter, owner);
  return changed;
}

void end_open_gesture(const SliderParam& param, SliderMemory& memory, GestureTracker& setter, WidgetId owner) {
  if (memory.gesture_open) setter.end(param.id(), owner);
  memory.gesture_open = false;
}

void paint_single_value(PaintList& out, const Rect& track, float n, const PointerInput& input,
                        const SliderColours& colours) {
  // Nothing is drawn at 0, and the negated test also skips NaN.
  if (!(n > 0.0f)) return;
  const float x = track.min.x + track.width() * n;
  const Color32 fill = input.dragged ? dragged_fill(colours.fill) : colours.fill;
  out.push_back(FillRect{{track.min.x, track.min.y, x, track.max.y}, fill});
  // The handle ends at the value's x and reaches 5 points to the left of it.
  const Rect handle{x - kHandleWidth, track.min.y, x, track.max.y};
  out.push_back(FillRect{handle, kHandleColour});
  // Highlighted when hovered within a handle width of x on either side; a drag adds the highlight
  // again below.
  if (input.hovered && input.hover_pos && std::fabs(input.hover_pos->x - x) < kHandleWidth)
    out.push_back(FillRect{handle, kHandleHighlight});
  if (input.dragged) out.push_back(FillRect{handle, kHandleHighlight});
}

PaintList paint_value_slider(const Rect& track, float n, const PointerInput& input, const SliderColours& colours) {
  PaintList out;
  // The outline is pushed last so it is drawn over the fill and handle.
  out.push_back(FillRect{track, colours.track});
  paint_single_value(out, track, n, input, colours);
  out.push_back(StrokeRect{track, 1.0f, colours.outline});
  return out;
}

}  // namespace morvane::ui
