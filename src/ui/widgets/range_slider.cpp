/*
 * Implements the range slider as data. The input step turns one frame of pointer input into
 * tracker calls and records in RangeSliderMemory which part a press grabbed and which gestures a
 * drag opened; paint_range_slider turns the same state into a paint list. Across frames, a press
 * picks the drag mode, drag start closes leftover gestures and opens new ones for that mode,
 * clicks and drag frames set values, and drag stop closes the gestures. The entry helpers describe
 * the number boxes shown beside the track.
 */
#include "ui/widgets/range_slider.hpp"

#include <algorithm>
#include <cmath>

#include "ui/widgets/shift_colour.hpp"

namespace morvane::ui {
namespace {

constexpr float kGrab = 5.0f;         // handle width and grab distance
constexpr float kNarrowSpan = 15.0f;  // narrower spans are grabbed whole from inside

void both_to_defaults(GestureTracker& setter, const RangeSliderInputs& s) {
  setter.change(s.value.id(), s.value.default_normalized());
  setter.change(s.range.id(), s.range.default_normalized());
}

// Which gestures a drag opens: only the parameter it moves, or both for a span drag or when no
// mode was picked.
std::uint8_t gestures_for(bool toggle, std::optional<DragMode> mode) {
  if (!toggle) return kValueGestureOpen;
  if (mode == DragMode::Low) return kValueGestureOpen;
  if (mode == DragMode::High) return kRangeGestureOpen;
  return kValueGestureOpen | kRangeGestureOpen;
}

}  // namespace

// The tests run in order. With xa = 100 and xb = 200 (d = 100): x = 90 gives Low, 103 Low, 150
// Span and 197 High. With d = 10, any x inside the span gives Span. Handles that coincide (d <
// 0.5) give Span within 5 points of their midpoint and Low or High on either side beyond that.
DragMode pick_range_handle(float x, float xa, float xb, float d) {
  if (d < 0.5f && std::fabs(x - (xa + xb) / 2.0f) < kGrab) return DragMode::Span;
  if (x < xa) return DragMode::Low;
  if (x > xb) return DragMode::High;
  if (d < kNarrowSpan) return DragMode::Span;
  if (x < xa + kGrab) return DragMode::Low;
  if (x > xb - kGrab) return DragMode::High;
  return DragMode::Span;
}

// Maps the normalized ends to track x. A track from 0 to 200 with a = 0.25 and b = 0.75 gives xa =
// 50, xb = 150 and d = 100.
HandlePositions handle_positions(const Rect& track, float a, float b) {
  const float xa = track.min.x + track.width() * a;
  const float xb = track.min.x + track.width() * b;
  return {xa, xb, xb - xa};
}

void end_open_gestures(const RangeSliderInputs& slider, RangeSliderMemory& memory, GestureTracker& setter,
                       WidgetId owner) {
  if (memory.open_gestures & kValueGestureOpen) setter.end(slider.value.id(), owner);
  if (memory.open_gestures & kRangeGestureOpen) setter.end(slider.range.id(), owner);
  // Clearing the bits means a second call ends nothing.
  memory.open_gestures = 0;
}

bool range_slider_input(const RangeSliderInputs& s, const Rect& track, const PointerInput& input,
                        RangeSliderMemory& memory, GestureTracker& setter, WidgetId owner) {
  bool changed = false;
  const float w = track.width();
  const float a = s.value.normalized();
  const float b = s.range.normalized();
  const HandlePositions h = handle_positions(track, a, b);

  // The mode is chosen at the press, before any drag, from the press point or else the hover
  // point.
  if (input.pressed_this_frame && input.hovered) {
    const std::optional<Point> px = input.interaction ? input.interaction : input.hover_pos;
    if (!s.toggle) {
      // With the toggle off, the track moves the value alone.
      memory.drag_mode = DragMode::Low;
    } else if (px) {
      memory.drag_mode = pick_range_handle(px->x, h.xa, h.xb, h.d);
      // A span drag measures its movement from this x.
      if (memory.drag_mode == DragMode::Span) memory.drag_start_x = px->x;
    }
  }

  if (input.drag_started) {
    // Starting a drag turns morphing off for a slider that has a morph switch.
    if (s.morph_enabled_id) setter.change(*s.morph_enabled_id, 0.0f);
    // A stop missed by the toolkit must not leave gestures without their end.
    end_open_gestures(s, memory, setter, owner);
    memory.open_gestures = gestures_for(s.toggle, memory.drag_mode);
    if (memory.open_gestures & kValueGestureOpen) setter.begin(s.value.id(), owner);
    if (memory.open_gestures & kRangeGestureOpen) setter.begin(s.range.id(), owner);
  }

  if ((input.clicked || input.dragged) && input.interaction) {
    const Point p = *input.interaction;
    if (input.modifiers.ctrl) {
      both_to_defaults(setter, s);
    } else {
      // The pointer's x as a fraction of the track, clamped to 0..1.
      const float t = clamp01((p.x - track.min.x) / w);
      if (!s.toggle) {
        setter.set(s.value.id(), s.value.snapped(t));
      } else {
        const bool stored = memory.drag_mode.has_value();
        // A click with no stored mode picks the part under the pointer now.
        const DragMode mode = stored ? *memory.drag_mode : pick_range_handle(p.x, h.xa, h.xb, h.d);
        switch (mode) {
          // min and max keep the low end at or below the high end, and the high end at or above
          // the low end.
          case DragMode::Low: setter.set(s.value.id(), s.value.snapped(std::min(t, b))); break;
          case DragMode::High: setter.set(s.range.id(), s.range.snapped(std::max(t, a))); break;
          case DragMode::Span: {
            const float start = memory.drag_start_x.value_or(p.x);
            const float span = b - a;
            // Moves both ends by the pointer's travel and keeps their distance. With a = 0.2, b =
            // 0.5 and w = 200, a 40-point move gives 0.4 and 0.7. The clamp to 0..0.7 stops the
            // span at either end of the track. With no recorded start, the travel is zero.
            const float a2 = std::clamp(a + (p.x - start) / w, 0.0f, 1.0f - span);
            setter.set(s.value.id(), s.value.snapped(a2));
            setter.set(s.range.id(), s.range.snapped(a2 + span));
            // The start advances every frame, so each frame adds only that frame's travel.
            if (stored) memory.drag_start_x = p.x;
            break;
          }
        }
      }
    }
    // Any click or drag frame with a pointer counts as a change, even when the values stay the
    // same.
    changed = true;
  }

  // A double click resets both ends, just as a ctrl-click or ctrl-drag does.
  if (input.double_clicked) both_to_defaults(setter, s);

  // Closes whatever gestures the drag start opened.
  if (input.drag_stopped) end_open_gestures(s, memory, setter, owner);
  return changed;
}

PaintList paint_range_slider(const Rect& track, float a, float b, bool toggle, const PointerInput& input,
                             const RangeSliderMemory& memory, const SliderColours& colours) {
  // The track goes first and the outline last, so the outline is drawn above the fill and the
  // handles.
  PaintList out;
  out.push_back(FillRect{track, colours.track});
  if (!toggle) {
    paint_single_value(out, track, a, input, colours);
  } else {
    const HandlePositions h = handle_positions(track, a, b);
    const Color32 fill = input.dragged ? dragged_fill(colours.fill) : colours.fill;
    // Handles under 2 points apart are drawn as one 2-point line at their midpoint. While dragged,
    // or when hovered within 5 points, a 10-point highlight band is added and the line is pushed
    // again so it shows above the band.
    if (h.d < 2.0f) {
      const float m = (h.xa + h.xb) / 2.0f;
      const Line line{{m, track.min.y}, {m, track.max.y}, 2.0f, fill};
      out.push_back(line);
      const bool near = input.hovered && input.hover_pos && std::fabs(input.hover_pos->x - m) < kGrab;
      if (input.dragged || near) {
        out.push_back(FillRect{{m - kGrab, track.min.y, m + kGrab, track.max.y}, kSpanHighlight});
        out.push_back(line);
      }
    } else {
      // 5-point handles drawn inside the span's two ends.
      const Rect low{h.xa, track.min.y, h.xa + kGrab, track.max.y};
      const Rect high{h.xb - kGrab, track.min.y, h.xb, track.max.y};
      out.push_back(FillRect{{h.xa, track.min.y, h.xb, track.max.y}, fill});
      out.push_back(FillRect{low, kHandleColour});
      out.push_back(FillRect{high, kHandleColour});
      std::optional<DragMode> lit;
      // While dragging, the lit part is the grabbed one; while hovering, it is the part a press
      // there would grab.
      if (input.dragged) lit = memory.drag_mode;
      else if (input.hovered && input.hover_pos) lit = pick_range_handle(input.hover_pos->x, h.xa, h.xb, h.d);
      if (lit == DragMode::Low) out.push_back(FillRect{low, kHandleHighlight});
      if (lit == DragMode::High) out.push_back(FillRect{high, kHandleHighlight});
      if (lit == DragMode::Span) out.push_back(FillRect{{h.xa, track.min.y, h.xb, track.max.y}, kSpanHighlight});
    }
  }
  out.push_back(StrokeRect{track, 1.0f, colours.outline});
  return out;
}

// With a file count, the high entry edits the range parameter and gets the low end's file index
// and the count (at least 1). The low entry edits the value parameter and gets 1 and the high
// end's index. Without a file count, each entry edits one end and carries the other end's
// normalized value.
RangeEntries range_entries(const RangeSliderInputs& s, std::optional<std::uint64_t> file_count) {
  if (file_count) {
    const std::uint64_t count = *file_count;
    const std::uint64_t low_index = file_index(s.value.normalized(), count);
    const std::uint64_t high_index = file_index(s.range.normalized(), count);
    return {ValueEntry{IndexEntry{low_index, std::max<std::uint64_t>(count, 1), count}, s.range,
                       s.morph_enabled_id, true},
            ValueEntry{IndexEntry{1, high_index, count}, s.value, s.morph_enabled_id, true}};
  }
  return {ValueEntry{HighEntry{s.value.normalized()}, s.range, s.morph_enabled_id, true},
          ValueEntry{LowEntry{s.range.normalized()}, s.value, s.morph_enabled_id, true}};
}

ValueEntry single_range_entry(const RangeSliderInputs& s, std::optional<std::uint64_t> file_count) {
  // With the toggle off there is one entry, for the value parameter, with no indices set for Sound
  // File.
  if (file_count) return ValueEntry{IndexEntry{std::nullopt, std::nullopt, *file_count}, s.value, s.morph_enabled_id, true};
  return ValueEntry{PlainEntry{}, s.value, s.morph_enabled_id, true};
}

// Centres two sample-high boxes with one spacing between them, then raises them by one more
// spacing. A row of 50 with sample 14 and spacing 4 gives (50 - 32) / 2 - 4 = 5, and rounding to
// 1/32 turns 5.01 into 5.
float range_entries_top(float row_height, float sample_height, float item_spacing_y) {
  const float top = (row_height - (2.0f * sample_height + item_spacing_y)) / 2.0f - item_spacing_y;
  return std::round(top * 32.0f) / 32.0f;
}

}  // namespace morvane::ui
