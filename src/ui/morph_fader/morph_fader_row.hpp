#pragma once
// The morph fader as drawn: the Morph Slider fader with the Morph Enabled
// switch under it, and the row that re-runs the morph when the slider moved.
// The logic (morph_fader.hpp) decides; this file feeds it the toolkit's
// responses and paints the look it gives back.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// 30 points of space, the fader, then the morph when the slider moved by
// more than the threshold since the last frame.
void morph_fader_row(Ui& ui, const GrainParams& params, GestureTracker& setter, float& last_morph_position,
                     const MorphExclusions& exclusions);

// The 200 x 30 fader on Morph Slider; a drag holds its gesture and switches
// Morph Enabled on; the switch sits 55 points below its top.
Response morph_fader_widget(Ui& ui, const GrainParams& params, GestureTracker& setter);

}  // namespace morvane::ui
