#pragma once
// A colour moved in hue, saturation and value, worked out in linear light.
#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

// Hue shift wraps into 0..1, saturation is clamped to 0..1, the value shift
// is added unclamped; channels are clamped when encoded back to bytes. A
// colour with alpha 0 but some colour stays additive (alpha 0).
Color32 shift_colour(Color32 colour, float hue_shift, float saturation_shift, float value_shift);

// The fill of a dragged slider: paler and brighter.
inline Color32 dragged_fill(Color32 fill) { return shift_colour(fill, 0.0f, -0.1f, 0.1f); }

}  // namespace morvane::ui
