#pragma once
// Mapping between a float parameter's plain value and the normalized 0..1
// value that hosts automate. All arithmetic is 32-bit, as the stored values
// were defined with it.
#include <optional>

namespace morvane::framework {

// round(v / step) * step (halves away from zero), not clamped.
float round_to_step(float value, float step);

struct FloatRange {
  enum class Shape { Linear, Skewed };
  Shape shape = Shape::Linear;
  float min = 0.0f;
  float max = 1.0f;
  float factor = 1.0f;  // skew exponent; 1 behaves as linear

  static constexpr FloatRange linear(float min, float max) { return {Shape::Linear, min, max, 1.0f}; }
  static constexpr FloatRange skewed(float min, float max, float factor) {
    return {Shape::Skewed, min, max, factor};
  }

  // n = ((clamp(v) - min) / (max - min)) ^ factor, clamped to 0..1.
  float normalize(float plain) const;
  // v = min + (max - min) * clamp(n) ^ (1 / factor).
  float unnormalize(float normalized) const;
  // round(v / step) * step, clamped to min..max.
  float snap_to_step(float value, float step) const;
  float clamp(float value) const;
};

}  // namespace morvane::framework
