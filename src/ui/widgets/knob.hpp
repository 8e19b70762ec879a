#pragma once
// The rotary knob (Max Voices): vertical drag, double click for the default,
// a red glow while the voices are used up and for 8 seconds after.
#include <vector>

#include "framework/parameter.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// Normalized change per point of upward drag.
inline constexpr float kKnobDragScale = -0.004f;
inline constexpr float kKnobEpsilon = 1.1920929e-7f;
inline constexpr double kKnobGlowSeconds = 8.0;

Response rotary_knob(Ui& ui, Param<framework::IntParameter> param, GestureTracker& setter, float usage);

// n + 1 points on the arc from `start` over `sweep` (radians; with y down,
// 3 pi / 2 is straight up and angles grow clockwise).
std::vector<Point> knob_arc_points(Point centre, float radius, float start, float sweep, int segments);

}  // namespace morvane::ui
