#pragma once
// Conversions and clamps whose handling of NaN and out-of-range values the
// engine relies on (NaN never stops the engine).
#include <cstdint>

namespace morvane {
// Internal linkage: SIMD kernels built for wider instruction sets include
// this header too.
namespace {

// Truncation toward zero; negative and NaN give 0, too large the maximum.
inline std::uint64_t saturating_u64(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(x);
}

// Truncation toward zero with saturation; NaN gives 0.
inline std::int32_t saturating_i32(float x) {
  if (x != x) return 0;
  if (x <= -2147483648.0f) return INT32_MIN;
  if (x >= 2147483648.0f) return INT32_MAX;
  return static_cast<std::int32_t>(x);
}

// Lower bound first (a NaN becomes `lo`), then the upper bound.
inline float clamp_nan_low(float x, float lo, float hi) {
  const float l = x >= lo ? x : lo;
  return l <= hi ? l : hi;
}

}  // namespace
}  // namespace morvane
