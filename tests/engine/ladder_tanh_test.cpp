/*
 * Checks ladder_math::tanh against std::tanh over a fixed set of arguments, and checks that the
 * lane-wise tanh_lanes gives bit-identical results to the scalar version, two doubles per call.
 * ulps_apart measures distance in units in the last place by comparing bit patterns. arguments
 * supplies hand-picked edge values plus a reproducible pseudo-random sweep, so every run tests the
 * same inputs.
 */
#include "grain_node/ladder_tanh.hpp"
#include "grain_node/ladder_tanh_lanes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace morvane {
namespace {

// Two-lane types in GCC vector-extension form, used to drive the lane template with a 16-byte
// vector.
typedef double Doubles2 __attribute__((vector_size(16)));
typedef std::int64_t Ints2 __attribute__((vector_size(16)));

std::int64_t ulps_apart(double a, double b) {
  const auto ia = static_cast<std::int64_t>(ladder_math::double_to_bits(a));
  const auto ib = static_cast<std::int64_t>(ladder_math::double_to_bits(b));
  // For doubles of the same sign the bit patterns are ordered like the magnitudes, so their
  // difference counts ulps. Across signs, only +0 and -0 compare equal; every other pair counts as
  // infinitely far apart.
  if ((ia < 0) != (ib < 0)) return a == b ? 0 : std::numeric_limits<std::int64_t>::max();
  return ia > ib ? ia - ib : ib - ia;
}

std::vector<double> arguments() {
  std::vector<double> xs = {0.0, -0.0, 0.625, -0.625, 0.62500000000000011, 21.9, 22.0, 22.5, 40.0,
                            1e300, -1e300, 1e-300, 5e-324};
  std::uint64_t state = 12345;
  for (int i = 0; i < 400000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits of the state, scaled by 2^-53, give u in [0, 1).
    const double u = static_cast<double>(state >> 11) * 0x1.0p-53;
    // Dense near the ladder's working range, spread over many magnitudes.
    xs.push_back((i % 2 ? 1.0 : -1.0) * (i % 3 == 0 ? u * 3.0 : std::exp2(u * 80.0 - 60.0)));
  }
  return xs;
}

TEST(LadderTanh, WithinTwoUlpsOfTheCLibrary) {
  std::int64_t worst = 0;
  for (double x : arguments()) {
    const std::int64_t d = ulps_apart(ladder_math::tanh(x), std::tanh(x));
    ASSERT_LE(d, 2) << x;
    worst = std::max(worst, d);
  }
  RecordProperty("worst_ulps", static_cast<int>(worst));
  EXPECT_TRUE(std::isnan(ladder_math::tanh(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(ladder_math::tanh(std::numeric_limits<double>::infinity()), 1.0);
  EXPECT_EQ(ladder_math::tanh(-std::numeric_limits<double>::infinity()), -1.0);
}

TEST(LadderTanh, LanesGiveTheScalarBits) {
  const auto xs = arguments();
  // Pairs consecutive arguments into one vector; an odd final argument would be skipped.
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    const Doubles2 v = ladder_math::tanh_lanes<Doubles2, Ints2>(Doubles2{xs[i], xs[i + 1]});
    ASSERT_EQ(ladder_math::double_to_bits(v[0]), ladder_math::double_to_bits(ladder_math::tanh(xs[i]))) << xs[i];
    ASSERT_EQ(ladder_math::double_to_bits(v[1]), ladder_math::double_to_bits(ladder_math::tanh(xs[i + 1]))) << xs[i + 1];
  }
}

}  // namespace
}  // namespace morvane
