#pragma once
// ladder_math::tanh over SIMD lanes. Internal linkage on purpose: each kernel
// includes it under its own instruction set.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "grain_node/ladder_tanh.hpp"

namespace morvane::ladder_math {
namespace {

// Whether any lane of a comparison mask is set.
template <class VI>
inline __attribute__((always_inline)) bool any_lane(VI mask) {
#ifdef __AVX512F__
  if constexpr (sizeof(VI) == 64) {
    return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask) != 0;
  } else
#endif
  if constexpr (sizeof(VI) == 32) {
    return _mm256_movemask_pd((__m256d)mask) != 0;
  } else if constexpr (sizeof(VI) == 16) {
    return _mm_movemask_pd((__m128d)mask) != 0;
  } else {
    bool any = false;
    for (std::size_t j = 0; j < sizeof(VI) / 8; ++j) any |= mask[j] != 0;
    return any;
  }
}

// tanh lane by lane, for GCC vector types: VD holds doubles, VI 64-bit
// integers of the same width. Every lane goes through both branches and the
// mask picks, so the bits equal the scalar function's.
template <class VD, class VI>
inline __attribute__((always_inline)) VD tanh_lanes(VD x) {
  const VI sign_bit = ((VI){} + 1) << 63;
  const VI xb = (VI)x;
  const VD ax = (VD)(xb & ~sign_bit);
  // Small arguments.
  const VD z = x * x;
  const VD p = (tanh_p0 * z + tanh_p1) * z + tanh_p2;
  const VD q = ((z + tanh_q0) * z + tanh_q1) * z + tanh_q2;
  const VD small = x + (x * z) * (p / q);
  const VI large_lanes = ax > small_limit;
  if (!any_lane(large_lanes)) return small;  // the usual case: skip e^2|x|
  // Large arguments.
  const VD y0 = ax < saturation ? ax : (VD){} + saturation;
  const VD y = y0 + y0;
  const VD shifted = y * log2e + round_magic;
  const VD n = shifted - round_magic;
  const VI ni = (VI)shifted - (VI)((VD){} + round_magic);
  VD r = y - n * ln2_hi;
  r = r - n * ln2_lo;
  const VD rr = r * r;
  const VD px = r * ((exp_p0 * rr + exp_p1) * rr + exp_p2);
  const VD qx = ((exp_q0 * rr + exp_q1) * rr + exp_q2) * rr + exp_q3;
  const VD e = (1.0 + 2.0 * (px / (qx - px))) * (VD)((ni + 1023) << 52);
  const VD large_abs = 1.0 - 2.0 / (e + 1.0);
  const VD large = (VD)(((VI)large_abs & ~sign_bit) | (xb & sign_bit));
  return large_lanes ? large : small;
}


}  // namespace
}  // namespace morvane::ladder_math
