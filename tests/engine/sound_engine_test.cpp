/*
 * Drives a SoundEngine from build_sound_engine step by step and inspects its scheduler's node. It
 * covers grain timing from density and scatter, note trigger, transport stop and reset, play off,
 * file choice from the source window, the no-file case, the shared voice counter, channel-count
 * variants and the slots built from the sample list. Most tests use Rig, which builds an engine on
 * constant files with fixed seeds. Rig's settings give every grain the same duration scale and
 * rate and no jitter, and it reports the voice count after each step.
 */
#include "sound_engine/sound_engine.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine_test_support.hpp"
#include "support/log_capture.hpp"

namespace morvane {
namespace {

struct Rig {
  std::vector<DecodedSampleHandle> samples;
  VoiceCounterHandle counter = std::make_shared<VoiceCounter>(0);
  std::unique_ptr<SoundEngine> engine;

  // Files are constant 0.1 at the engine's rate, 480000 samples by default.
  Rig(float rate, std::size_t channels, std::size_t files = 1, std::size_t length = 480000) {
    for (std::size_t i = 0; i < files; ++i) samples.push_back(testing::constant_sample(length, 0.1f, rate));
    engine = build_sound_engine(rate, samples, testing::default_grids(), counter, channels,
                                testing::fixed_seeds(42));
    GrainSettings& s = engine->settings();
    s = testing::playing_settings();
    s.density_scatter = 0.0f;
    s.dur_scale_lo = s.dur_scale_hi = 1.0f;
    // Equal low and high bounds make every duration-scale and rate draw the same, and zero scatter
    // removes timing jitter.
    s.rate_lo = s.rate_hi = 0.0f;
  }

  // Steps once and clears the one-sample flags as the plug-in does.
  std::size_t step() {
    engine->step();
    engine->settings().note_trigger = 0;
    engine->settings().reset_voices = 0;
    return engine->scheduler().node().voice_count();
  }

  // Sample indices at which the pool grew.
  std::vector<int> starts(int steps) {
    std::vector<int> at;
    std::size_t before = engine->scheduler().node().voice_count();
    for (int i = 0; i < steps; ++i) {
      const std::size_t now = step();
      if (now > before) at.push_back(i);
      before = now;
    }
    return at;
  }

  std::size_t file_of_voice(std::size_t i) {
    const VoicePool& pool = engine->scheduler().node().voices();
    // Finds a voice's file by comparing the sample pointer in its lane with the rig's handles;
    // samples.size() means no match.
    const auto* sample = pool.lanes().sample[pool.slot(i)].get();
    for (std::size_t f = 0; f < samples.size(); ++f)
      if (samples[f].get() == sample) return f;
    return samples.size();
  }
};

TEST(Scheduler, TimedGrainGaps) {
  struct Case {
    float rate, density;
    int gap;
  };
  // 48000/8 gives an exact 6000-sample gap, while density 10 gives 4801, one more than 48000/10.
  // Huge densities floor at 2 samples at 48000 Hz and 3 at 32000 Hz, and a NaN density also gives
  // 2.
  const Case cases[] = {{48000.0f, 8.0f, 6000}, {48000.0f, 10.0f, 4801}, {48000.0f, 1e6f, 2},
                        {32000.0f, 1e6f, 3},    {44100.0f, std::numeric_limits<float>::quiet_NaN(), 2}};
  for (const auto& c : cases) {
    Rig rig(c.rate, 2);
    rig.engine->settings().density = c.density;
    // gap * 3 + 1 steps hold starts at 0, gap, 2*gap and 3*gap, and no fifth.
    const auto at = rig.starts(c.gap * 3 + 1);
    ASSERT_EQ(at.size(), 4u) << c.density;
    EXPECT_EQ(at[0], 0);  // the first step of a new engine starts a grain
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], c.gap) << c.density;
  }
}

TEST(Scheduler, ScatterJittersWithinOnePeriodEachWay) {
  Rig rig(48000.0f, 2);
  rig.engine->settings().density = 100.0f;
  rig.engine->settings().density_scatter = 0.5f;
  const auto at = rig.starts(48000);
  std::set<int> gaps;
  for (std::size_t i = 1; i < at.size(); ++i) {
    const int gap = at[i] - at[i - 1];
    // Due at jitter + P with jitter in [-P/2, P/2) from the previous draw.
    EXPECT_GE(gap, 240);
    EXPECT_LE(gap, 721);
    gaps.insert(gap);
  }
  // More than 20 distinct gaps over one second shows the jitter really varies.
  EXPECT_GT(gaps.size(), 20u);
}

TEST(Scheduler, NoteTriggerStartsAtOnceAndRestartsTheTimer) {
  Rig rig(48000.0f, 2);
  rig.engine->settings().density = 8.0f;
  rig.step();  // grain at 0
  rig.engine->settings().note_trigger = 1;
  // The trigger raised before step 1 starts a second voice on that step.
  EXPECT_EQ(rig.step(), 2u);  // one sample later
  const auto at = rig.starts(7000);
  ASSERT_FALSE(at.empty());
  // at[0] counts from step 2, so at[0] + 2 is the absolute step; the next timed grain comes 6000
  // samples after the triggered one at step 1.
  EXPECT_EQ(at[0] + 2, 1 + 6000);  // 6000 samples after the triggered grain
}

TEST(Scheduler, TransportStopAndResetDropAllAndStartAnew) {
  Rig rig(48000.0f, 2);
  rig.engine->settings().density = 1000.0f;
  for (int i = 0; i < 500; ++i) rig.step();
  EXPECT_GT(rig.engine->scheduler().node().voice_count(), 5u);
  rig.engine->settings().transport_stopped = 1;
  // The rising edge of transport_stopped drops every voice, and one new grain starts on that same
  // sample.
  EXPECT_EQ(rig.step(), 1u);  // dropped, and a grain started at the same sample
  for (int i = 0; i < 200; ++i) rig.step();
  EXPECT_GE(rig.step(), 5u);  // staying stopped drops nothing
  rig.engine->settings().reset_voices = 1;
  // A reset has the same effect: every voice is dropped and one is started.
  EXPECT_EQ(rig.step(), 1u);
  // A rise together with a reset is one stop.
  rig.engine->settings().transport_stopped = 0;
  rig.step();
  rig.engine->settings().transport_stopped = 1;
  rig.engine->settings().reset_voices = 1;
  EXPECT_EQ(rig.step(), 1u);
  // The counter agrees with the pool's single voice.
  EXPECT_EQ(*rig.counter, 1u);
}

TEST(Scheduler, PlayOffStartsNothingButKeepsSounding) {
  Rig rig(48000.0f, 2);
  rig.engine->settings().density = 1000.0f;
  for (int i = 0; i < 100; ++i) rig.step();
  const std::size_t sounding = rig.engine->scheduler().node().voice_count();
  rig.engine->settings().play = 0;
  // With play off no grain starts, and none ends within 1000 steps on the 480000-sample file, so
  // the count holds.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(rig.step(), sounding);
}

TEST(Scheduler, FileWindowChoosesAmongTheLoadedFiles) {
  struct Case {
    float lo, hi;
    std::set<std::size_t> files;
  };
  // With four files, 0.5..0.6 picks only file 2, reversed 0.9..0.1 only file 3, -3..0.3 files 0
  // and 1, and a NaN low end file 0. A high end of exactly 1.0 still stays within the four files.
  const Case cases[] = {{0.0f, 0.99999f, {0, 1, 2, 3}}, {0.0f, 1.0f, {0, 1, 2, 3}},
                        {0.5f, 0.6f, {2}},              {0.9f, 0.1f, {3}},
                        {-3.0f, 0.3f, {0, 1}},          {std::numeric_limits<float>::quiet_NaN(), 0.0f, {0}}};
  for (const auto& c : cases) {
    // Four one-second files; 20000 steps at density 1000 give enough grains for each allowed file
    // to show up.
    Rig rig(48000.0f, 2, 4, 48000);
    rig.engine->settings().density = 1000.0f;
    rig.engine->settings().source_lo = c.lo;
    rig.engine->settings().source_hi = c.hi;
    for (int i = 0; i < 20000; ++i) rig.step();
    std::set<std::size_t> seen;
    for (std::size_t v = 0; v < rig.engine->scheduler().node().voice_count(); ++v)
      seen.insert(rig.file_of_voice(v));
    EXPECT_EQ(seen, c.files) << c.lo << ".." << c.hi;
  }
}

TEST(Scheduler, NoFilesLogsEveryDueGrainAndStaysSilent) {
  testing::LogCapture capture;
  auto counter = std::make_shared<VoiceCounter>(0);
  auto engine = build_sound_engine(48000.0f, {}, testing::default_grids(), counter, 2,
                                   testing::fixed_seeds(1));
  engine->settings() = testing::playing_settings();
  engine->settings().density = 4800.0f;
  // Density 4800 at 48000 Hz makes a grain due every 10 samples, so 100 steps give 10 due grains
  // and 10 records under the grain_node target.
  engine->settings().density_scatter = 0.0f;
  for (int i = 0; i < 100; ++i) {
    engine->step();
    EXPECT_EQ(engine->frame()[0], 0.0f);
  }
  EXPECT_EQ(capture.for_target("morvane::grain_node").size(), 10u);
}

TEST(Scheduler, VoiceCounterCountsThroughTheLastSample) {
  Rig rig(48000.0f, 2, 1, 48);  // 1 ms file: grains of 0.001 s sound 49 samples
  rig.engine->settings().density = 1.0f;
  for (int i = 0; i < 49; ++i) {
    rig.step();
    // The counter reads 1 on each of the 49 steps the grain sounds, including the last.
    EXPECT_EQ(*rig.counter, 1u) << i;
  }
  rig.step();
  // On the next step the grain has ended and the counter is back to 0.
  EXPECT_EQ(*rig.counter, 0u);
}

// Counts 1 to 32 and 40, 48, 56 and 64 each build a variant with that many channels that makes
// sound; any other count falls back to two channels.
TEST(Builder, VariantPerChannelCount) {
  std::vector<std::size_t> listed;
  for (std::size_t n = 1; n <= 32; ++n) listed.push_back(n);
  for (std::size_t n : {40u, 48u, 56u, 64u}) listed.push_back(n);
  for (std::size_t n : listed) {
    Rig rig(48000.0f, n);
    EXPECT_EQ(rig.engine->channels(), n);
    EXPECT_EQ(rig.engine->frame_size(), n);
    float energy = 0.0f;
    for (int i = 0; i < 300; ++i) {
      rig.step();
      for (std::size_t c = 0; c < n; ++c) energy += std::abs(rig.engine->frame()[c]);
    }
    EXPECT_GT(energy, 0.0f) << n;
  }
  for (std::size_t n : {0u, 33u, 39u, 65u, 100u}) {
    Rig rig(48000.0f, n);
    EXPECT_EQ(rig.engine->channels(), 2u) << n;
    // In the fallback, frame_size stays at the requested count (at least 2), and channels past the
    // second stay zero.
    EXPECT_EQ(rig.engine->frame_size(), std::max<std::size_t>(n, 2)) << n;
    for (int i = 0; i < 300; ++i) {
      rig.step();
      for (std::size_t c = 2; c < rig.engine->frame_size(); ++c) ASSERT_EQ(rig.engine->frame()[c], 0.0f);
    }
  }
}

TEST(Builder, SlotsFollowTheSampleList) {
  auto counter = std::make_shared<VoiceCounter>(0);
  std::vector<DecodedSampleHandle> samples;
  for (int i = 0; i < 2500; ++i) samples.push_back(testing::constant_sample(44100, 0.0f, 44100.0));
  // An empty file in slot 1 checks that a zero-length sample gives a zero duration.
  samples[1] = testing::constant_sample(0, 0.0f, 44100.0);
  auto engine = build_sound_engine(48000.0f, samples, testing::default_grids(), counter, 2,
                                   testing::fixed_seeds(3));
  const auto& slots = engine->scheduler().node().slots();
  ASSERT_EQ(slots.size(), 2500u);
  // 44100 samples at 44100 Hz make one second, even though the engine runs at 48000.
  EXPECT_EQ(slots[0].duration, 1.0f);  // the sample's own rate, not the engine's
  EXPECT_EQ(slots[0].length, 44100u);
  EXPECT_EQ(slots[1].duration, 0.0f);
  EXPECT_EQ(slots[2499].factory.sample, samples[2499]);
  // The builder's defaults are a 64-voice limit and quant 0.
  EXPECT_EQ(engine->settings().max_voices, 64u);
  EXPECT_EQ(engine->settings().quant, 0u);
}

TEST(Builder, SystemSeededEnginesDrawDifferentGrains) {
  auto counter = std::make_shared<VoiceCounter>(0);
  std::vector<float> out[2];
  for (auto& o : out) {
    auto engine = build_sound_engine(48000.0f, {testing::synth_sample(48000, 48000.0, 5)},
                                     testing::default_grids(), counter, 2);
    engine->settings() = testing::playing_settings();
    for (int i = 0; i < 2000; ++i) {
      engine->step();
      o.push_back(engine->frame()[0]);
    }
  }
  EXPECT_NE(out[0], out[1]);
}

}  // namespace
}  // namespace morvane
