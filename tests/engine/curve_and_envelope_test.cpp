/*
 * Pins curve_shape's end points and midpoints for shapes 1 to 10, and its pass-through for any
 * other shape. It also ticks grain envelopes sample by sample from a fixed jitter state and checks
 * point spacing, the attack ramp, the peak, the zero-length fall and the shaped value at given
 * times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "grain_node/grain_envelope.hpp"
#include "utilities/general/curve_shape.hpp"

namespace morvane {
namespace {

// These are the jitter states make_voice assigns: the second for two channels, the first for any
// other count, as the grain voice tests assert.
constexpr std::uint64_t start_state = 0xE3B2DEFF4A657BDDull;
constexpr std::uint64_t stereo_start_state = 0x25C1B044B78C75C6ull;

TEST(CurveShape, EndsAndMidpoints) {
  const double mid[] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.1339746, 0.125, 0.25, 0.7071068, 0.8660254};
  for (CurveShape shape = 1; shape <= 10; ++shape) {
    SCOPED_TRACE(int(shape));
    EXPECT_NEAR(curve_shape(0.0, shape), 0.0, 1e-15);
    EXPECT_NEAR(curve_shape(1.0, shape), 1.0, 1e-12);
    // mid is indexed by shape - 1; for example, shape 8 maps 0.5 to 0.25.
    EXPECT_NEAR(curve_shape(0.5, shape), mid[shape - 1], 5e-8);
  }
  EXPECT_EQ(curve_shape(0.3, 0), 0.3);
  EXPECT_EQ(curve_shape(0.3, 11), 0.3);
  EXPECT_EQ(curve_shape(0.3, 255), 0.3);
}

// Takes the envelope by value, so every call starts from the same state.
std::vector<float> run(GrainEnvelope e, int samples) {
  std::vector<float> out;
  for (int i = 0; i < samples; ++i) out.push_back(tick_envelope(e));
  return out;
}

TEST(GrainEnvelope, PointSpacingsFollowTheJitterSequence) {
  struct Case {
    std::uint64_t state;
    double spacings[5];
  };
  const Case cases[] = {
      {start_state, {98.3596, 101.8960, 96.0938, 68.6275, 70.8292}},
      {stereo_start_state, {88.5323, 96.6109, 99.1911, 85.3818, 80.5361}},
  };
  for (const auto& c : cases) {
    GrainEnvelope e = new_grain_envelope(1.0, 1.0, 1.0, 1, 1);
    e.jitter_state = c.state;
    double previous = 0.0;
    for (double expected : c.spacings) {
      next_envelope_segment(e);
      // Point times are seconds on a 44100 Hz time base, so multiplying by 44100 compares spacings
      // in samples.
      EXPECT_NEAR((e.next_point_time - previous) * 44100.0, expected, 5e-4);
      previous = e.next_point_time;
    }
  }
}

TEST(GrainEnvelope, ShortAttackRisesLinearlyToTheFirstPoint) {
  GrainEnvelope e = new_grain_envelope(0.001, 0.1, 0.001, 5, 5);
  e.jitter_state = start_state;
  const auto out = run(e, 200);
  EXPECT_EQ(out[0], 0.0f);
  // The first segment spans 98.3596 samples, so the ramp climbs 1 / 98.3596 ≈ 0.010167 per sample
  // and reaches 98 / 98.3596 ≈ 0.996343 at sample 98.
  EXPECT_NEAR(out[1], 0.010167f, 1e-6);
  EXPECT_NEAR(out[2], 0.020334f, 1e-6);
  EXPECT_NEAR(out[98], 0.996343f, 1e-6);
  for (int i = 99; i < 200; ++i) EXPECT_EQ(out[i], 1.0f) << i;
}

TEST(GrainEnvelope, PeakFallsBetweenPoints) {
  GrainEnvelope e = new_grain_envelope(0.01, 0.0, 0.01, 1, 1);
  e.jitter_state = start_state;
  const auto out = run(e, 2000);
  EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.98784f, 1e-5);
  EXPECT_EQ(out.back(), 0.0f);
}

TEST(GrainEnvelope, ZeroLengthStartsAtOneAndFallsOverOneSegment) {
  GrainEnvelope e = new_grain_envelope(0.0, 0.0, 0.0, 1, 1);
  e.jitter_state = start_state;
  const auto out = run(e, 120);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_LT(out[50], out[1]);
  // A zero-length envelope starts at 1 and falls linearly over the first 98.3596-sample segment,
  // so it is 0 by sample 110.
  EXPECT_NEAR(out[98], 1.0f - 98.0f / 98.3596f, 1e-4);
  EXPECT_EQ(out[110], 0.0f);
}

TEST(GrainEnvelope, ShapeValueOutsidePhasesAndAtNaN) {
  const GrainEnvelope e = new_grain_envelope(0.1, 0.2, 0.1, 1, 8);
  // The phases end at 0.1, 0.3 and 0.4 s. At 0.05 s the attack is halfway under shape 1 (value
  // 0.5), 0.35 s is halfway through the release under shape 8, and 0.5 s lies past the end.
  EXPECT_EQ(grain_envelope_value(e, 0.05), 0.5);
  EXPECT_EQ(grain_envelope_value(e, 0.2), 1.0);
  EXPECT_NEAR(grain_envelope_value(e, 0.35), 0.25, 1e-12);  // squared release, halfway
  EXPECT_EQ(grain_envelope_value(e, 0.5), 0.0);
  EXPECT_EQ(grain_envelope_value(e, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

}  // namespace
}  // namespace morvane
