/*
 * Checks make_voice and its helpers one rule at a time. It covers distance to gain and cutoff, the
 * cap that keeps the ladder filter finite, ladder coefficients, fitting attack and release into
 * the duration, pan gains per channel count, the number of draws per voice, and start frame
 * saturation. factory_for supplies a constant 1000-frame sample unless a test passes its own.
 * fixed_settings sets equal lo and hi bounds, so drawn values are known in advance.
 */
#include "grain_node/grain_voice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_test_support.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

VoiceFactory factory_for(float rate, DecodedSampleHandle sample = nullptr) {
  if (!sample) sample = testing::constant_sample(1000, 0.1f, rate);
  return VoiceFactory{RandomGenerator(1, 1), std::move(sample), rate};
}

GrainSettings fixed_settings(float amp, float pan, float distance) {
  GrainSettings s;
  s.amp_lo = s.amp_hi = amp;
  s.pan_lo = s.pan_hi = pan;
  s.distance_lo = s.distance_hi = distance;
  return s;
}

TEST(MakeVoice, GainAndCutoffFollowDistance) {
  struct Case {
    float distance;
    float gain;
    float cutoff;
  };
  // Gain is min(1 / d², 1) and cutoff is 100000 / d clamped to 20..20000 Hz. So d = 10 gives 0.01
  // and 10000, d = 20 gives 0.0025 and 5000, and d = 0 gives 1 and 20000. NaN or 1e30 give gain 0
  // and cutoff 20.
  const Case cases[] = {{0.001f, 1.0f, 20000.0f}, {0.0f, 1.0f, 20000.0f}, {2.0f, 0.25f, 20000.0f},
                        {10.0f, 0.01f, 10000.0f}, {20.0f, 0.0025f, 5000.0f},
                        {nan_f, 0.0f, 20.0f},     {1e30f, 0.0f, 20.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    auto factory = factory_for(48000.0f);
    const auto v = make_voice(factory, fixed_settings(1.0f, 0.0f, c.distance), 0.0f, 1.0f, 1.0f, 2);
    EXPECT_FLOAT_EQ(v.voice_gain, c.gain);
    EXPECT_FLOAT_EQ(v.cutoff_hz, c.cutoff);
  }
}

// Renders `ticks` samples of one voice playing loud broadband material at
// unit gain; returns whether its output and ladder state stayed finite.
bool ladder_stays_finite(GrainVoice v, int ticks) {
  VoicePool pool(2);
  v.active = 1;
  pool.push(v);
  const std::size_t lane = pool.slot(0);
  // Stops at the first non-finite output sample.
  for (int i = 0; i < ticks; ++i) {
    if (!std::isfinite(tick_voice(pool.lanes(), lane))) return false;
  }
  const VoiceLanes& l = pool.lanes();
  return std::isfinite(l.s0[lane]) && std::isfinite(l.s1[lane]) && std::isfinite(l.s2[lane]) &&
         std::isfinite(l.s3[lane]);
}

// The ladder's pole -k stays inside the unit circle while the cutoff is at
// most the sample rate; above it the state grows to inf and NaN. So the
// cutoff is capped at the sample rate and nowhere else.
TEST(MakeVoice, CutoffIsCappedWhereTheLadderWouldDiverge) {
  struct Case {
    float rate;
    float cutoff;
  };
  // Distance 0.1 asks for 1000000 Hz, which clamps to 20000 and is then capped at the rate. Rates
  // up to 20000 Hz therefore get their own rate as cutoff.
  const Case cases[] = {{8000.0f, 8000.0f},   {11025.0f, 11025.0f}, {16000.0f, 16000.0f},
                        {20000.0f, 20000.0f}, {22050.0f, 20000.0f}, {32000.0f, 20000.0f},
                        {44100.0f, 20000.0f}, {96000.0f, 20000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    auto factory = factory_for(c.rate, testing::synth_sample(200000, c.rate, 5));
    const auto v = make_voice(factory, fixed_settings(1.0f, 0.0f, 0.1f), 0.0f, 10.0f, 1.0f, 2);
    EXPECT_EQ(v.cutoff_hz, c.cutoff);
    EXPECT_TRUE(ladder_stays_finite(v, 200000));
    // A cutoff 0.2 % above the rate diverges within the same time.
    GrainVoice above = v;
    // Sets the coefficients directly, which gets past the cap make_voice applies.
    set_ladder_coefficients(above.ladder, 0.0f, c.rate * 1.002f);
    EXPECT_FALSE(ladder_stays_finite(above, 200000));
  }
}

TEST(MakeVoice, LadderCoefficients) {
  LadderFilter f;
  f.sample_rate = 48000.0;
  set_ladder_coefficients(f, 0.0f, 20000.0f);
  // With a first argument of 0 the feedback is 0. Lowering the cutoff to 5000 Hz turns k negative.
  EXPECT_NEAR(f.p, 0.9444444, 1e-7);
  EXPECT_NEAR(f.k, 0.9318517, 1e-7);
  EXPECT_EQ(f.feedback, 0.0);
  set_ladder_coefficients(f, 0.0f, 5000.0f);
  EXPECT_NEAR(f.p, 0.3402778, 1e-7);
  EXPECT_NEAR(f.k, -0.3571211, 1e-7);
}

TEST(MakeVoice, EnvelopeIsFittedToTheDuration) {
  struct Case {
    float rate, attack, release, duration;
    double a, s, r;  // seconds before the time-base scaling
  };
  // Attack and release that exceed the duration are shared out within it: 0.5 + 0.5 s in 0.1 s
  // gives 0.05 each and no sustain. A shorter or NaN attack or release becomes 0.001 s, and a zero
  // or NaN duration gives all zeros. All times then scale by rate / 44100.
  const Case cases[] = {
      {44100.0f, 0.5f, 0.5f, 0.1f, 0.05, 0.0, 0.05},
      {44100.0f, 0.5f, 0.5f, 0.0f, 0.0, 0.0, 0.0},
      {44100.0f, 0.0005f, 0.001f, 1.0f, 0.001, 0.998, 0.001},
      {44100.0f, nan_f, nan_f, 1.0f, 0.001, 0.998, 0.001},
      {44100.0f, 0.1f, 0.1f, nan_f, 0.0, 0.0, 0.0},
      {48000.0f, 0.01f, 0.01f, 1.0f, 0.01, 0.98, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    auto factory = factory_for(c.rate);
    GrainSettings s = fixed_settings(1.0f, 0.0f, 1.0f);
    s.attack = c.attack;
    s.release = c.release;
    const auto v = make_voice(factory, s, 0.0f, c.duration, 1.0f, 2);
    const double scale = static_cast<double>(c.rate / 44100.0f);
    EXPECT_NEAR(v.envelope.attack_time, c.a * scale, 1e-7);
    EXPECT_NEAR(v.envelope.sustain_time, c.s * scale, 1e-7);
    EXPECT_NEAR(v.envelope.release_time, c.r * scale, 1e-7);
  }
  // At 48 kHz a 0.01 s attack lasts 480 output samples of envelope time.
  auto factory = factory_for(48000.0f);
  GrainSettings s = fixed_settings(1.0f, 0.0f, 1.0f);
  s.attack = 0.01f;
  const auto v = make_voice(factory, s, 0.0f, 1.0f, 1.0f, 2);
  // 0.01 × 48000 / 44100 s on the 44100 Hz time base is 480 samples.
  EXPECT_NEAR(v.envelope.attack_time * 44100.0, 480.0, 1e-3);
}

TEST(MakeVoice, PanGainsPerChannelCount) {
  struct Case {
    std::size_t n;
    float pan;
    std::vector<float> gains;
  };
  const float h = 0.7071068f;
  // Pan -1..1 maps to position (pan + 1) / 2 × (N - 1), with equal-power gains on the two nearest
  // channels. For example, 5 channels at pan 0.25 sit at 2.5, giving h to channels 2 and 3. N = 1
  // always gets 1, NaN goes to channel 0, and 7 goes to the last channel.
  const std::vector<Case> cases = {
      {1, 0.7f, {1.0f}},           {2, -1.0f, {1.0f, 0.0f}},        {2, 0.0f, {h, h}},
      {2, 1.0f, {0.0f, 1.0f}},     {2, nan_f, {1.0f, 0.0f}},        {3, -1.0f, {1.0f, 0.0f, 0.0f}},
      {3, 0.0f, {0.0f, 1.0f, 0.0f}}, {3, 0.5f, {0.0f, h, h}},       {3, 1.0f, {0.0f, 0.0f, 1.0f}},
      {3, 7.0f, {0.0f, 0.0f, 1.0f}}, {5, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f}}, {5, 0.25f, {0.0f, 0.0f, h, h, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " channels, pan " << c.pan);
    std::vector<float> gains(c.n, -1.0f);
    compute_pan_gains(c.pan, c.n, gains.data());
    for (std::size_t i = 0; i < c.n; ++i) EXPECT_NEAR(gains[i], c.gains[i], 1e-7) << i;
  }
  // Between two channels the power stays 1.
  std::vector<float> g(8);
  compute_pan_gains(0.123f, 8, g.data());
  float power = 0.0f;
  for (float x : g) power += x * x;
  EXPECT_NEAR(power, 1.0f, 1e-6);
}

TEST(MakeVoice, ThreeDrawsPerVoiceAndSharedEnvelopeSpacing) {
  for (std::size_t n : {1u, 2u, 5u}) {
    auto factory = factory_for(48000.0f);
    // Copied before the two voices are made so their draws can be replayed.
    RandomGenerator expected = factory.rng;
    GrainSettings s = fixed_settings(1.0f, 0.0f, 1.0f);
    s.amp_lo = 0.0f;
    const auto a = make_voice(factory, s, 0.0f, 1.0f, 1.0f, n);
    const auto b = make_voice(factory, s, 0.0f, 1.0f, 1.0f, n);
    // Each voice draws amplitude, pan and distance once, so two voices make six draws.
    for (int i = 0; i < 6; ++i) expected.next_u64();
    EXPECT_EQ(factory.rng.state(), expected.state()) << n;
    EXPECT_NE(a.voice_gain, b.voice_gain);
    // The jitter state does not come from the generator: both voices share it, and it depends only
    // on whether there are two channels.
    EXPECT_EQ(a.envelope.jitter_state, b.envelope.jitter_state);
    EXPECT_EQ(a.envelope.jitter_state, n == 2 ? 0x25C1B044B78C75C6ull : 0xE3B2DEFF4A657BDDull);
  }
}

TEST(MakeVoice, StartFrameSaturates) {
  auto factory = factory_for(48000.0f);
  const GrainSettings s = fixed_settings(1.0f, 0.0f, 1.0f);
  // Negative and NaN starts become 0, fractions truncate, and values beyond the 64-bit range
  // saturate to its maximum. end_frame is the sample's length.
  EXPECT_EQ(make_voice(factory, s, -5.0f, 1.0f, 1.0f, 2).player.position, 0u);
  EXPECT_EQ(make_voice(factory, s, nan_f, 1.0f, 1.0f, 2).player.position, 0u);
  EXPECT_EQ(make_voice(factory, s, 12.7f, 1.0f, 1.0f, 2).player.position, 12u);
  EXPECT_EQ(make_voice(factory, s, 1e30f, 1.0f, 1.0f, 2).player.position,
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(make_voice(factory, s, 0.0f, 1.0f, 1.0f, 2).player.end_frame, 1000u);
}

}  // namespace
}  // namespace morvane
