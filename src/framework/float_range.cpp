/*
 * Converts between plain and normalized values, clamping on both sides so each direction lands in
 * range; with a skew of 0.5 on 0..100, plain 25 normalizes to 0.5 and 0.5 maps back to 25.
 */
#include "framework/float_range.hpp"

#include <cmath>

#include "utilities/text/float_rounding.hpp"

namespace morvane::framework {
namespace {

// NaN passes through, like the value it stands for.
float clamp_to(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

float round_to_step(float value, float step) { return text::round_half_away(value / step) * step; }

float FloatRange::clamp(float value) const { return clamp_to(value, min, max); }

float FloatRange::normalize(float plain) const {
  float n = (clamp(plain) - min) / (max - min);
  if (shape == Shape::Skewed) n = std::pow(n, factor);
  return clamp_to(n, 0.0f, 1.0f);
}

float FloatRange::unnormalize(float normalized) const {
  float n = clamp_to(normalized, 0.0f, 1.0f);
  if (shape == Shape::Skewed) n = std::pow(n, 1.0f / factor);
  return n * (max - min) + min;
}

float FloatRange::snap_to_step(float value, float step) const {
  // Clamped after rounding, so a nearest step beyond max still yields max.
  return clamp(round_to_step(value, step));
}

}  // namespace morvane::framework
