/*
 * Tests the mappings between plain and normalized values. Float ranges may be linear or skewed,
 * step snapping rounds halves away from zero, integer ranges clamp and never wrap, and switches
 * turn on above half. Parameters built on these ranges clamp values, fall back on a non-number,
 * snap, and refuse stored values of the wrong type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/float_range.hpp"
#include "framework/int_range.hpp"
#include "framework/parameter.hpp"

namespace morvane::framework {
namespace {

TEST(RangeMappingTest, LinearFloatRangeMapsAndClamps) {
  const auto r = FloatRange::linear(-48.0f, 48.0f);
  // Normalizing divides by the span: (0 + 48) / 96 = 0.5.
  EXPECT_EQ(r.normalize(0.0f), 0.5f);
  EXPECT_EQ(r.normalize(-48.0f), 0.0f);
  EXPECT_EQ(r.normalize(100.0f), 1.0f);
  // -48 + 0.25 * 96 = -24.
  EXPECT_EQ(r.unnormalize(0.25f), -24.0f);
  EXPECT_EQ(r.unnormalize(-1.0f), -48.0f);
  // Normalized input outside 0..1 is clamped before mapping, on either side.
  EXPECT_EQ(r.unnormalize(2.0f), 48.0f);
}

TEST(RangeMappingTest, SkewedFloatRangeUsesTheFactorBothWays) {
  const auto density = FloatRange::skewed(0.01f, 700.0f, 0.4f);
  const float n = 0.5f;
  const float v = density.unnormalize(n);
  // Unnormalizing raises n to 1/factor, then scales to the span: 0.5^2.5 * 699.99 + 0.01, about
  // 123.75. Normalizing inverts it.
  EXPECT_EQ(v, std::pow(0.5f, 1.0f / 0.4f) * (700.0f - 0.01f) + 0.01f);
  EXPECT_NEAR(v, 123.75192f, 1e-4f);
  EXPECT_NEAR(density.normalize(v), n, 1e-6f);
  // A value below the minimum normalizes to 0, not to a negative number.
  EXPECT_EQ(density.normalize(0.0f), 0.0f);
  EXPECT_EQ(density.normalize(1e9f), 1.0f);
  // A factor of 1 behaves as linear.
  const auto flat = FloatRange::skewed(0.01f, 1.0f, 1.0f);
  const auto lin = FloatRange::linear(0.01f, 1.0f);
  for (float x : {0.0f, 0.3f, 0.77f, 1.0f}) {
    // With factor 1 the powers are exact, so both ranges give bit-equal results.
    EXPECT_EQ(flat.unnormalize(x), lin.unnormalize(x));
    EXPECT_EQ(flat.normalize(flat.unnormalize(x)), lin.normalize(lin.unnormalize(x)));
  }
}

TEST(RangeMappingTest, StepSnappingRoundsHalvesAwayAndClamps) {
  const auto r = FloatRange::linear(0.0f, 1.0f);
  EXPECT_EQ(r.snap_to_step(0.456f, 0.01f), std::round(0.456f / 0.01f) * 0.01f);
  // 0.125 is half of step 0.25, and the half rounds up to one step.
  EXPECT_EQ(r.snap_to_step(0.125f, 0.25f), 0.25f);
  EXPECT_EQ(r.snap_to_step(0.9999f, 0.3f), 3.0f * 0.3f);  // 3.333 steps -> 3
  // 99.999 steps round to 100, which lands exactly on 1.0.
  EXPECT_EQ(r.snap_to_step(0.99999f, 0.01f), 1.0f);
  // 9.9 steps round to 10, which is 1.0. The result is then clamped to the range's maximum, 0.95.
  EXPECT_EQ(FloatRange::linear(0.0f, 0.95f).snap_to_step(0.99f, 0.1f), 0.95f);
}

TEST(RangeMappingTest, IntegerRangeRoundsAndNeverWraps) {
  const IntRange r{1, 10};
  // Normalizing computes (v - 1) / 9 for the range 1..10.
  EXPECT_EQ(r.normalize(1), 0.0f);
  EXPECT_EQ(r.normalize(10), 1.0f);
  EXPECT_EQ(r.normalize(std::numeric_limits<std::int32_t>::min()), 0.0f);
  // Extreme ints clamp to the ends instead of overflowing the subtraction.
  EXPECT_EQ(r.normalize(std::numeric_limits<std::int32_t>::max()), 1.0f);
  // 0.5 * 9 = 4.5 steps, which rounds to 5, so the value is 1 + 5 = 6.
  EXPECT_EQ(r.unnormalize(0.5f), 6);  // 4.5 steps round away from zero
  // 0.3 * 9 = 2.7 steps, which rounds to 3, so the value is 4.
  EXPECT_EQ(r.unnormalize(0.3f), 4);
  EXPECT_EQ(r.unnormalize(-3.0f), 1);
  EXPECT_EQ(r.unnormalize(7.0f), 10);
  // A non-number maps to the minimum.
  EXPECT_EQ(r.unnormalize(std::numeric_limits<float>::quiet_NaN()), 1);
  // The step count is the maximum minus the minimum: 10 - 1 = 9.
  EXPECT_EQ(r.step_count(), 9);
}

TEST(RangeMappingTest, SwitchesAreOnAboveHalf) {
  BoolParameter p(BoolParamConfig{"S", false, {}});
  EXPECT_EQ(p.step_count(), 1);
  p.set_normalized_value(0.5f);
  // Exactly 0.5 is still off; only values above it turn the switch on.
  EXPECT_FALSE(p.value());
  p.set_normalized_value(0.50001f);
  EXPECT_TRUE(p.value());
  // The stored normalized value is 0 or 1, never the raw input.
  EXPECT_EQ(p.normalized_value(), 1.0f);
}

TEST(RangeMappingTest, FloatParameterKeepsValuesInRange) {
  FloatParamConfig c;
  c.name = "F";
  c.default_value = 0.25f;
  c.range = FloatRange::linear(0.0f, 1.0f);
  c.step = 0.01f;
  FloatParameter p(c);
  p.set_plain_value(-3.0f);
  EXPECT_EQ(p.value(), 0.0f);
  p.set_plain_value(std::numeric_limits<float>::quiet_NaN());
  // A plain non-number falls back to the default 0.25, not the previous value 0.
  EXPECT_EQ(p.value(), 0.25f);
  p.set_normalized_value(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(p.value(), 0.25f);
  p.set_normalized_value(0.456f);
  // 0.456 becomes plain 0.456 and is snapped to step 0.01, giving 0.46.
  EXPECT_EQ(p.value(), 46.0f * 0.01f);
  // The normalized value is recomputed from the snapped plain value.
  EXPECT_EQ(p.normalized_value(), 46.0f * 0.01f);
  // A stored int32 does not fit a float parameter, so it is refused and the value stays as it was.
  EXPECT_FALSE(p.restore_stored_value(std::int32_t{1}));
  EXPECT_EQ(p.value(), 46.0f * 0.01f);
  p.reset_to_default();
  EXPECT_EQ(p.value(), 0.25f);
}

}  // namespace
}  // namespace morvane::framework
