#pragma once
// Mapping between an integer parameter's plain value and its normalized
// 0..1 value.
#include <cstdint>

namespace morvane::framework {

struct IntRange {
  std::int32_t min = 0;
  std::int32_t max = 1;

  // (v - min) / (max - min), clamped to 0..1.
  float normalize(std::int32_t plain) const;
  // min + round(clamp(n) * (max - min)); NaN gives min.
  std::int32_t unnormalize(float normalized) const;
  std::int32_t clamp(std::int32_t value) const { return value < min ? min : (value > max ? max : value); }
  std::int32_t step_count() const { return max - min; }
};

}  // namespace morvane::framework
