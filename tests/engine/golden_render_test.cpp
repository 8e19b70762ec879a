// Seeded scenarios rendered and compared with outputs checked into
// tests/data/engine. Regenerate (after reviewing the change against the worked
// examples the other tests pin) with MORVANE_UPDATE_GOLDENS=1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {
namespace {

struct Scenario {
  const char* name;
  float rate;
  std::size_t channels;
  int samples;
  std::uint64_t seed;
  void (*tune)(GrainSettings&);
};

std::vector<DecodedSampleHandle> scenario_samples(float rate) {
  return {testing::synth_sample(static_cast<std::size_t>(rate), rate, 1),
          testing::synth_sample(30000, 44100.0, 2),  // its own rate differs from the engine's
          testing::synth_sample(9000, rate, 3)};
}

std::vector<float> render(const Scenario& sc, const RenderKernel& kernel) {
  CustomGrids custom;
  custom[0] = {-19, -7, 0, 0, 5, 12, 31};
  auto grids = std::make_shared<const QuantGrids>(quant_grids_with_custom(custom));
  auto engine = build_sound_engine(sc.rate, scenario_samples(sc.rate), grids,
                                   std::make_shared<VoiceCounter>(0), sc.channels,
                                   testing::fixed_seeds(sc.seed));
  engine->scheduler().node().voices().use_kernel(kernel);
  engine->settings() = testing::playing_settings();
  sc.tune(engine->settings());
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(sc.samples) * engine->frame_size());
  for (int i = 0; i < sc.samples; ++i) {
    GrainSettings& s = engine->settings();
    s.note_trigger = (i == sc.samples / 3);
    s.reset_voices = (i == 2 * sc.samples / 3);
    engine->step();
    out.insert(out.end(), engine->frame(), engine->frame() + engine->frame_size());
  }
  return out;
}

const Scenario scenarios[] = {
    {"stereo_48k", 48000.0f, 2, 6000, 1, [](GrainSettings&) {}},
    {"five_channels_44k1_major", 44100.0f, 5, 4000, 2,
     [](GrainSettings& s) {
       s.quant = 2;
       s.transpose = 3.0f;
       s.rate_lo = -7.0f;
       s.rate_hi = 14.5f;
       s.att_curve = 9;
       s.rel_curve = 2;
       s.density = 400.0f;
       s.gain = 1.7f;
     }},
    {"sixty_four_channels_96k_custom", 96000.0f, 64, 1200, 3,
     [](GrainSettings& s) {
       s.quant = 4;
       s.density = 3000.0f;
       s.density_scatter = 2.0f;
       s.dur_scale_lo = 0.01f;
       s.dur_scale_hi = 0.05f;
       s.distance_lo = 0.001f;
       s.distance_hi = 20.0f;
       s.att_curve = 10;
       s.rel_curve = 7;
     }},
    {"mono_22k05_slow_rates", 22050.0f, 1, 3000, 4,
     [](GrainSettings& s) {
       s.rate_lo = -40.0f;
       s.rate_hi = 30.0f;
       s.density = 600.0f;
       s.max_voices = 12;  // drops at the limit
     }},
    // Near grains: cutoffs between half the rate and 20 kHz, played as set.
    {"stereo_22k05_near", 22050.0f, 2, 4000, 5,
     [](GrainSettings& s) {
       s.distance_lo = 0.5f;
       s.distance_hi = 9.0f;
       s.rate_lo = -5.0f;
       s.rate_hi = 7.0f;
     }},
    // Near grains at 16 kHz: cutoffs above the rate are capped at it.
    {"stereo_16k_near", 16000.0f, 2, 3000, 6,
     [](GrainSettings& s) {
       s.distance_lo = 0.5f;
       s.distance_hi = 8.0f;
       s.density = 300.0f;
     }},
};

std::string golden_path(const Scenario& sc) {
  return std::string(MORVANE_TEST_DATA_DIR) + "/engine/" + sc.name + ".f32";
}

TEST(GoldenRender, SeededScenariosMatchTheCheckedInOutput) {
  const bool update = std::getenv("MORVANE_UPDATE_GOLDENS") != nullptr;
  for (const auto& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    const std::vector<float> got = render(sc, best_render_kernel());
    for (float v : got) ASSERT_TRUE(std::isfinite(v));
    if (update) {
      std::ofstream f(golden_path(sc), std::ios::binary);
      f.write(reinterpret_cast<const char*>(got.data()), static_cast<std::streamsize>(got.size() * 4));
      continue;
    }
    std::ifstream f(golden_path(sc), std::ios::binary);
    ASSERT_TRUE(f) << golden_path(sc);
    std::vector<float> want(got.size());
    f.read(reinterpret_cast<char*>(want.data()), static_cast<std::streamsize>(want.size() * 4));
    ASSERT_EQ(f.gcount(), static_cast<std::streamsize>(want.size() * 4));
    // Bit-exact where the math functions agree; a different C library's sin,
    // cos, exp2 or tanh may move a value by an ulp or two.
    std::size_t differing = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != want[i]) ++differing;
      worst = std::max(worst, static_cast<double>(std::abs(got[i] - want[i])));
    }
    EXPECT_LE(worst, 1e-5) << differing << " values differ";
    double energy = 0.0;
    for (float v : want) energy += static_cast<double>(v) * v;
    EXPECT_GT(energy, 1.0);  // the scenario really plays
  }
}

// Every kernel this processor runs (AVX-512, AVX2, scalar) gives the same bits,
// and two renders of one seeded scenario are identical.
TEST(GoldenRender, AllKernelsRenderTheSameBits) {
  const auto kernels = available_render_kernels();
  ASSERT_EQ(std::string(kernels.back().name), "scalar");
  for (const auto& sc : scenarios) {
    const std::vector<float> reference = render(sc, kernels.back());
    for (const auto& k : kernels) EXPECT_TRUE(render(sc, k) == reference) << sc.name << " " << k.name;
  }
}

}  // namespace
}  // namespace morvane
