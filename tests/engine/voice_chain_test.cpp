/*
 * Tests the per-voice chain that tick_voice runs on one lane of a VoicePool. It covers the
 * four-stage ladder settling on constant input, how the read position advances by the ratio, and
 * how the four-sample history feeds Catmull-Rom interpolation. It also checks the output past a
 * file's end and on broken sample values. OneVoice builds one voice through make_voice, overrides
 * its ladder and envelope, pushes it and exposes its lane.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_test_support.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {
namespace {

// A pool holding one voice that plays `sample` with unit gain, a flat
// envelope (value 1 throughout) and the given cutoff and ratio.
struct OneVoice {
  // Room for two voices, though only one is pushed.
  VoicePool pool{2};

  OneVoice(DecodedSampleHandle sample, float ratio, float cutoff = 20000.0f, float rate = 48000.0f,
           float start = 0.0f) {
    VoiceFactory factory{RandomGenerator(3, 5), std::move(sample), rate};
    GrainSettings s;
    // Equal amp and distance bounds leave nothing for the generator to vary in those fields.
    s.amp_lo = s.amp_hi = 1.0f;
    s.distance_lo = s.distance_hi = 1.0f;
    GrainVoice v = make_voice(factory, s, start, 10.0f, ratio, 2);
    // Set after make_voice, so the test's cutoff replaces whatever ladder the voice was given.
    set_ladder_coefficients(v.ladder, 0.0f, cutoff);
    v.envelope = new_grain_envelope(0.0, 1000.0, 0.0, 1, 1);
    v.active = 1;
    pool.push(v);
  }
  // slot maps pool index 0 to the lane that holds the voice's data.
  std::size_t lane() const { return pool.slot(0); }
  float tick() { return tick_voice(pool.lanes(), lane()); }
  // The four newest filtered source samples, oldest (j = 0) first.
  float history(std::size_t j) { return pool.lanes().history[j][lane()]; }
};

TEST(VoiceChain, LadderSettlesOnAConstantInput) {
  struct Case {
    float cutoff;
    double stages[4];
  };
  // At 20000 Hz the four stages step slightly down from 0.1; at 5000 Hz they rise above it, stage
  // by stage.
  const Case cases[] = {{20000.0f, {0.097776, 0.095602, 0.093476, 0.091265}},
                        {5000.0f, {0.105861, 0.112065, 0.118632, 0.124573}}};
  for (const auto& c : cases) {
    OneVoice v(testing::constant_sample(5000, 0.1f, 48000.0), 1.0f, c.cutoff);
    // 2000 samples lets the stages reach these values within 1e-6.
    for (int i = 0; i < 2000; ++i) v.tick();
    const VoiceLanes& l = v.pool.lanes();
    EXPECT_NEAR(l.s0[v.lane()], c.stages[0], 1e-6) << c.cutoff;
    EXPECT_NEAR(l.s1[v.lane()], c.stages[1], 1e-6) << c.cutoff;
    EXPECT_NEAR(l.s2[v.lane()], c.stages[2], 1e-6) << c.cutoff;
    EXPECT_NEAR(l.s3[v.lane()], c.stages[3], 1e-6) << c.cutoff;
  }
}

TEST(VoiceChain, UnitRatioOutputsTheFilteredSamplesOneForOne) {
  OneVoice v(testing::synth_sample(3000, 48000.0, 7), 1.0f);
  for (std::uint64_t n = 0; n < 500; ++n) {
    const float out = v.tick();
    // Five source samples are read before the first output, then one more per tick.
    EXPECT_EQ(v.pool.lanes().written[v.lane()], n + 5);
    // Source sample n + 2, the newest but two.
    EXPECT_EQ(out, v.history(1)) << n;
  }
}

TEST(VoiceChain, HalfRatioAlternatesSamplesAndCatmullRomMidpoints) {
  OneVoice v(testing::synth_sample(3000, 48000.0, 9), 0.5f);
  for (int n = 0; n < 400; ++n) {
    const float out = v.tick();
    const double rp = v.pool.lanes().read_position[v.lane()];
    // The history holds source samples floor(rp) - 1 .. floor(rp) + 2.
    EXPECT_EQ(v.pool.lanes().written[v.lane()], static_cast<std::uint64_t>(std::floor(rp)) + 3);
    const float ym1 = v.history(0), y0 = v.history(1), y1 = v.history(2), y2 = v.history(3);
    if (n % 2 == 0) {
      // At ratio 0.5 the read position lands on a half every other tick; there Catmull-Rom at t =
      // 0.5 reduces to (9(y0 + y1) - (ym1 + y2)) / 16.
      EXPECT_EQ(rp - std::floor(rp), 0.5);
      EXPECT_NEAR(out, (9.0f * (y0 + y1) - (ym1 + y2)) / 16.0f, 1e-6) << n;
    } else {
      // On whole positions the interpolation returns y0 exactly.
      EXPECT_EQ(out, y0) << n;
    }
  }
}

TEST(VoiceChain, FrozenReadPositionRepeatsSourceSampleOne) {
  // A zero, negative or NaN ratio leaves the read position at 1.0.
  for (float ratio : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
    OneVoice v(testing::synth_sample(3000, 48000.0, 11), ratio);
    const float first = v.tick();
    EXPECT_EQ(first, v.history(1));  // source sample 1 of 0 .. 3
    for (int n = 0; n < 100; ++n) EXPECT_EQ(v.tick(), first) << ratio;
    EXPECT_EQ(v.pool.lanes().read_position[v.lane()], 1.0);
  }
}

TEST(VoiceChain, HighRatioFiltersOneSourceSamplePerUnitOfRatio) {
  OneVoice v(testing::synth_sample(3000, 48000.0, 13), 8.0f);
  v.tick();
  // The read position starts at 1 and gains 8 per tick, so after one tick it is 9 and written is 9
  // + 3; after the second, 17 + 3 = 20.
  EXPECT_EQ(v.pool.lanes().written[v.lane()], 12u);  // floor(1 + 8) + 3
  v.tick();
  EXPECT_EQ(v.pool.lanes().written[v.lane()], 20u);
}

TEST(VoiceChain, SilentPastTheEndAndFiniteOnBrokenData) {
  // Starting at position 100 on a 100-sample file, every output is 0.
  OneVoice past(testing::synth_sample(100, 48000.0, 1), 1.0f, 20000.0f, 48000.0f, 100.0f);
  for (int n = 0; n < 300; ++n) EXPECT_EQ(past.tick(), 0.0f);

  std::vector<float> broken(400, 0.5f);
  broken[10] = std::numeric_limits<float>::quiet_NaN();
  broken[20] = std::numeric_limits<float>::infinity();
  broken[30] = -std::numeric_limits<float>::infinity();
  broken[40] = 3e38f;
  // Ratio 1.7 puts reads between samples, so broken values reach the interpolation as well as the
  // filter.
  OneVoice v(testing::make_sample(broken, 48000.0), 1.7f);
  for (int n = 0; n < 300; ++n) EXPECT_TRUE(std::isfinite(v.tick())) << n;
}

}  // namespace
}  // namespace morvane
