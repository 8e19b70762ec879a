#pragma once
// The hyperbolic tangent of the ladder's last stage, written out so that the
// scalar path and the SIMD lanes compute the same bits (and so that the result
// does not depend on the C library). Within two ulps of a correctly rounded
// tanh: a rational approximation below |x| = 0.625, 1 - 2 / (e^2|x| + 1)
// above, with e^y from a Pade approximation after Cody-Waite reduction.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace morvane::ladder_math {
// Internal linkage: SIMD kernels built for wider instruction sets include
// this header too.
namespace {

inline constexpr double small_limit = 0.625;
inline constexpr double saturation = 22.0;  // tanh is 1 in double from here on
inline constexpr double round_magic = 0x1.8p52;
inline constexpr double log2e = 1.4426950408889634073599;
inline constexpr double ln2_hi = 6.93145751953125E-1;
inline constexpr double ln2_lo = 1.42860682030941723212E-6;
inline constexpr double exp_p0 = 1.26177193074810590878E-4;
inline constexpr double exp_p1 = 3.02994407707441961300E-2;
inline constexpr double exp_p2 = 9.99999999999999999910E-1;
inline constexpr double exp_q0 = 3.00198505138664455042E-6;
inline constexpr double exp_q1 = 2.52448340349684104192E-3;
inline constexpr double exp_q2 = 2.27265548208155028766E-1;
inline constexpr double exp_q3 = 2.00000000000000000009E0;
inline constexpr double tanh_p0 = -9.64399179425052238628E-1;
inline constexpr double tanh_p1 = -9.92877231001918586564E1;
inline constexpr double tanh_p2 = -1.61468768441708447952E3;
inline constexpr double tanh_q0 = 1.12811678491632931402E2;
inline constexpr double tanh_q1 = 2.23548839060100448583E3;
inline constexpr double tanh_q2 = 4.84406305325125486048E3;

inline double bits_to_double(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

inline std::uint64_t double_to_bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// e^y for y in [0, 2 * saturation].
inline double exp_reduced(double y) {
  const double shifted = y * log2e + round_magic;
  const double n = shifted - round_magic;
  const std::int64_t ni = static_cast<std::int64_t>(double_to_bits(shifted) - double_to_bits(round_magic));
  double r = y - n * ln2_hi;
  r = r - n * ln2_lo;
  const double rr = r * r;
  const double px = r * ((exp_p0 * rr + exp_p1) * rr + exp_p2);
  const double qx = ((exp_q0 * rr + exp_q1) * rr + exp_q2) * rr + exp_q3;
  const double e = 1.0 + 2.0 * (px / (qx - px));
  return e * bits_to_double(static_cast<std::uint64_t>(ni + 1023) << 52);
}

inline double tanh(double x) {
  const double ax = __builtin_fabs(x);
  if (!(ax > small_limit)) {  // NaN takes this way and stays NaN
    const double z = x * x;
    const double p = (tanh_p0 * z + tanh_p1) * z + tanh_p2;
    const double q = ((z + tanh_q0) * z + tanh_q1) * z + tanh_q2;
    return x + (x * z) * (p / q);
  }
  const double y = ax < saturation ? ax : saturation;
  const double e = exp_reduced(y + y);
  return __builtin_copysign(1.0 - 2.0 / (e + 1.0), x);
}

}  // namespace
}  // namespace morvane::ladder_math
