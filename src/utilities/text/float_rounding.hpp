#pragma once
// Rounding and conversions with the semantics our stored data and texts were
// defined with: halves round away from zero in 32-bit arithmetic, and a float
// turned into an integer saturates at the integer's ends, NaN giving 0 (the C++
// cast would be undefined there).
#include <cmath>
#include <cstdint>
#include <limits>

namespace morvane::text {

// Nearest whole number, halves away from zero, computed in 32 bits.
inline float round_half_away(float value) { return std::round(value); }

// float -> int32 that saturates at the ends; NaN gives 0.
inline std::int32_t saturating_to_i32(float value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// float -> uint32 that saturates at the ends; NaN gives 0.
inline std::uint32_t saturating_to_u32(float value) {
  if (std::isnan(value) || value <= 0.0f) return 0;
  if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// Halves-away rounding followed by the saturating conversion.
inline std::int32_t round_to_i32(float value) { return saturating_to_i32(round_half_away(value)); }

}  // namespace morvane::text
