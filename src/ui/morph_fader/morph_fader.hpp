#pragma once
// The morph fader's logic: the Morph Slider fader (drag, click, snapping),
// the Morph Enabled switch, the per-frame watch that re-runs the morph when
// the slider moved, and what the fader looks like in each state. The drawing
// code hands in what the toolkit reported for the widget and paints the
// look it gets back.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"
#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/gestures.hpp"

#include <cstdint>
#include <optional>

namespace morvane::ui {

// The fader's colours: 8-bit components, premultiplied alpha.

inline constexpr float morph_fader_width = 200.0f;
inline constexpr float morph_fader_height = 30.0f;
// A slider movement up to this between two frames does not re-run the morph.
inline constexpr float morph_movement_threshold = 0.0001f;

// What the toolkit reported for the fader's area this frame.
struct FaderEvents {
  bool drag_started = false;
  bool dragging = false;  // the fader is being dragged (this frame included)
  bool drag_stopped = false;
  // While the button is down on the fader, it is dragged, or it was just
  // clicked: the pointer's x.
  std::optional<float> pointer_x;
};

// The fader's own memory between frames: whether its gesture is open.
struct MorphFader {
  bool gesture_open = false;
  WidgetId owner = 0;  // the fader widget: its drag holds the gesture
};

// The Morph Slider value for a pointer x: (x - left) / width clamped to 0..1,
// snapped to the slider's step (0.01).
float fader_value_at(const GrainParams& params, const Rect& fader, float pointer_x);

// Acts on the fader's events: a drag start begins the Morph Slider gesture
// and (when `enable_on_drag`) switches Morph Enabled on with a gesture of
// its own; the pointer sets the slider (no gesture of its own); the drag's
// end ends the gesture. True when the slider was set ("changed").
bool morph_fader_input(const GrainParams& params, GestureTracker& setter, MorphFader& fader, bool enable_on_drag,
                       const Rect& rect, const FaderEvents& events);
// Ends a gesture left open (the window closes, the fader is not drawn).
void morph_fader_abandon(GestureTracker& setter, MorphFader& fader);

// The switch under the fader, centred: (centre x - 0.8 h, top + 55), 1.6 h x 0.8 h.
Rect morph_switch_rect(const Rect& fader, float interaction_height);
// A click on the switch flips Morph Enabled with a gesture.
void morph_switch_clicked(const GrainParams& params, GestureTracker& setter);

// The row's per-frame step after the fader was drawn: re-runs the morph when
// Morph Enabled is on and the slider moved more than the threshold since the
// last frame; the position is remembered either way.
void morph_fader_row_update(const GrainParams& params, GestureTracker& setter, float& last_morph_position,
                            const MorphExclusions& exclusions);

struct FaderLook {
  Rect track;  // corner radius 4, outline 1 point centred on the edge
  Color32 track_fill, track_outline;
  Rect handle;                                  // corner radius 3
  Rect shadow;                                  // the handle moved by (1.5, 1.5)
  Color32 shadow_fill, body_fill, handle_outline;  // outline 1.5 points
  Point line_from, line_to;                     // centre line, 2 points wide
  Color32 line_colour;
};
// `t` is the Morph Slider value; dimmed (alpha 80) while not enabled.
FaderLook morph_fader_look(const Rect& fader, float t, bool enabled, bool hovered, bool dragged);

struct SwitchLook {
  Color32 track_fill;
  float track_radius = 0.0f;  // rounded, 0..255
  Point knob_centre;
  float knob_radius = 0.0f;
  Color32 knob_fill{235, 230, 220, 255};
};
// `expanded` is the switch rectangle grown by the toolkit's widget
// expansion; `p` the animated position (0 off .. 1 on).
SwitchLook morph_switch_look(const Rect& expanded, float p, bool on);

}  // namespace morvane::ui
