// Which generator makes which draw, and in which order: an engine with fixed
// seeds is stepped next to replicas of its generators (seeded in build order:
// the pool's, one per file, the scheduler's), and every grain's timing, file,
// start, duration, pitch, gain, cutoff and pan must follow from the replicas'
// draws, including the draws made while nothing plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_test_support.hpp"

namespace morvane {
namespace {

constexpr float rate = 48000.0f;
constexpr std::size_t file_count = 3;
constexpr std::size_t file_length = 480000;  // 10 s: no grain ends during the test

struct Replicas {
  RandomGenerator node{0, 1};
  std::vector<RandomGenerator> files;
  RandomGenerator scheduler{0, 1};
};

Replicas replicas(std::uint64_t base) {
  auto seeds = testing::fixed_seeds(base);
  Replicas r;
  r.node = RandomGenerator::from_seed(seeds());
  for (std::size_t f = 0; f < file_count; ++f) r.files.push_back(RandomGenerator::from_seed(seeds()));
  r.scheduler = RandomGenerator::from_seed(seeds());
  return r;
}

struct ExpectedVoice {
  std::size_t file;
  std::uint64_t position;
  float ratio, duration, gain, cutoff, pan0, pan1;
};

// The grain that the replicas' draws give for file `file`.
ExpectedVoice expected_voice(Replicas& r, std::size_t file, const GrainSettings& s) {
  const float u_start = r.node.next_float();
  const float u_duration = r.node.next_float();
  const float k = r.node.next_in_range(s.rate_lo, s.rate_hi);
  const float ratio = std::exp2((k + s.transpose) / 12.0f);
  const float slot_duration = static_cast<float>(file_length) / rate;
  const float scale = s.dur_scale_lo + (s.dur_scale_hi - s.dur_scale_lo) * u_duration;
  const float start = (s.play_start_lo + (s.play_start_hi - s.play_start_lo) * u_start) *
                      static_cast<float>(file_length);
  RandomGenerator& f = r.files[file];
  const float amp = f.next_in_range(s.amp_lo, s.amp_hi);
  const float pan = f.next_in_range(s.pan_lo, s.pan_hi);
  const float d = f.next_in_range(s.distance_lo, s.distance_hi);
  const float theta = (pan + 1.0f) * 0.7853982f;
  return {file,
          static_cast<std::uint64_t>(start),
          ratio,
          (1.0f / ratio) * (slot_duration * scale),
          std::min(1.0f / (d * d), 1.0f) * amp,
          std::clamp(100000.0f / d, 20.0f, 20000.0f),
          std::cos(theta),
          std::sin(theta)};
}

TEST(DrawOrder, EveryGrainFollowsFromItsGeneratorsDraws) {
  std::vector<DecodedSampleHandle> samples;
  for (std::size_t f = 0; f < file_count; ++f) samples.push_back(testing::constant_sample(file_length, 0.1f, rate));
  auto engine = build_sound_engine(rate, samples, testing::default_grids(),
                                   std::make_shared<VoiceCounter>(0), 2, testing::fixed_seeds(77));
  Replicas r = replicas(77);

  GrainSettings& s = engine->settings();
  s = testing::playing_settings();
  s.density = 900.0f;
  s.density_scatter = 0.7f;
  s.dur_scale_lo = 0.9f;
  s.dur_scale_hi = 0.6f;  // reversed: same interval
  s.distance_lo = 0.2f;
  s.distance_hi = 14.0f;

  // The scheduler written out independently, drawing from its replica.
  double since = 0.0;
  float jitter = 0.0f;
  int started = 0, silent_due = 0, undrawn_files = 0;
  for (int step = 0; step < 6000; ++step) {
    // Phases: play off for a while (the timer and the draws go on), a
    // reversed window (no file draw), a note trigger (no jitter draw).
    s.play = (step >= 1500 && step < 2500) ? 0 : 1;
    const bool reversed = step >= 3000 && step < 4000;
    s.source_lo = reversed ? 0.9f : 0.0f;
    s.source_hi = reversed ? 0.1f : 0.99999f;
    s.note_trigger = step == 4500 ? 1 : 0;

    bool due = false;
    if (s.note_trigger || since == 0.0) {
      due = true;
      since = 1.0;
    } else {
      const float period = 1.0f / s.density;
      const float due_at = std::max(jitter + period, 2.0f / rate);
      if (since / static_cast<double>(rate) >= static_cast<double>(due_at)) {
        due = true;
        since = 1.0;
        const float u = r.scheduler.next_float();
        const float t = period * s.density_scatter;
        jitter = (t + t) * u - t;
      } else {
        since += 1.0;
      }
    }
    std::size_t file = 2;
    if (due && !reversed) file = static_cast<std::size_t>(r.scheduler.next_below(file_count));
    if (due && reversed) ++undrawn_files;

    const std::size_t before = engine->scheduler().node().voice_count();
    engine->step();
    const std::size_t after = engine->scheduler().node().voice_count();
    ASSERT_EQ(after, before + ((due && s.play) ? 1u : 0u)) << "step " << step;
    if (!due) continue;
    if (!s.play) {
      ++silent_due;
      continue;
    }
    ++started;
    const ExpectedVoice want = expected_voice(r, file, s);
    const VoicePool& pool = engine->scheduler().node().voices();
    const VoiceLanes& l = pool.lanes();
    const std::size_t place = after - 1;
    const std::size_t i = pool.slot(place);
    SCOPED_TRACE(::testing::Message() << "step " << step);
    EXPECT_EQ(l.sample[i], samples[want.file]);
    EXPECT_EQ(l.position[i] - l.written[i], want.position);  // it has sounded one sample
    EXPECT_EQ(l.rate_ratio[i], want.ratio);
    EXPECT_EQ(l.duration[i], want.duration);
    EXPECT_EQ(l.voice_gain[i], want.gain);
    EXPECT_EQ(l.cutoff_hz[i], want.cutoff);
    EXPECT_EQ(pool.pan_gains(place)[0], want.pan0);
    EXPECT_EQ(pool.pan_gains(place)[1], want.pan1);
  }
  EXPECT_GT(started, 50);
  EXPECT_GT(silent_due, 10);
  EXPECT_GT(undrawn_files, 10);
  // Nothing drawn beyond what the replicas drew.
  EXPECT_EQ(engine->scheduler().node().rng().state(), r.node.state());
}

}  // namespace
}  // namespace morvane
