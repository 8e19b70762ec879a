// Every render kernel the processor runs gives the scalar path's bits, under
// load that reaches the kernels' rare roads: voices starting and ending all
// the time (pool sizes that fill no whole group of lanes), pitches of +-40
// semitones (many ladder steps per sample, grains far past their file's
// end), near and far grains, a reset, and every channel count.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {
namespace {

std::vector<float> render_churn(std::size_t channels, const RenderKernel& kernel, std::size_t* most_voices) {
  const float rate = 44100.0f;
  std::vector<DecodedSampleHandle> samples = {testing::synth_sample(20000, rate, 1),
                                              testing::synth_sample(700, rate, 2),  // short: grains run past the end
                                              testing::synth_sample(60000, 22050.0, 3)};
  auto engine = build_sound_engine(rate, samples, testing::default_grids(), std::make_shared<VoiceCounter>(0),
                                   channels, testing::fixed_seeds(40 + channels));
  engine->scheduler().node().voices().use_kernel(kernel);
  GrainSettings& s = engine->settings();
  s = testing::playing_settings();
  s.rate_lo = -40.0f;
  s.rate_hi = 40.0f;
  s.density = 15000.0f;
  s.density_scatter = 0.9f;
  s.dur_scale_lo = 0.002f;  // a few to some thousand samples
  s.dur_scale_hi = 0.4f;
  s.distance_lo = 0.0f;
  s.distance_hi = 30.0f;
  s.amp_hi = 1.0f;
  s.attack = 0.002f;
  s.release = 0.01f;
  const int samples_to_render = 3000;
  std::vector<float> out;
  *most_voices = 0;
  for (int i = 0; i < samples_to_render; ++i) {
    s.reset_voices = (i == 2000);
    s.max_voices = i < 1000 ? 500 : 37;  // the limit also drops grains
    engine->step();
    *most_voices = std::max(*most_voices, engine->scheduler().node().voice_count());
    out.insert(out.end(), engine->frame(), engine->frame() + engine->frame_size());
  }
  return out;
}

TEST(RenderKernels, EveryKernelRendersTheScalarBitsUnderChurn) {
  const auto kernels = available_render_kernels();
  ASSERT_EQ(std::string(kernels.back().name), "scalar");
  std::vector<std::size_t> counts;
  for (std::size_t n = 1; n <= 32; ++n) counts.push_back(n);
  for (std::size_t n : {40u, 48u, 56u, 64u}) counts.push_back(n);
  for (const std::size_t n : counts) {
    SCOPED_TRACE(n);
    std::size_t most = 0;
    const std::vector<float> reference = render_churn(n, kernels.back(), &most);
    EXPECT_GT(most, 100u);  // the pool really fills
    double energy = 0.0;
    for (float v : reference) energy += static_cast<double>(v) * v;
    EXPECT_GT(energy, 1.0);
    for (std::size_t k = 0; k + 1 < kernels.size(); ++k) {
      std::size_t ignored = 0;
      EXPECT_TRUE(render_churn(n, kernels[k], &ignored) == reference) << kernels[k].name;
    }
  }
}

// The processor's own flags, read from the system rather than through the
// check the engine uses.
std::set<std::string> cpu_flags() {
  std::ifstream f("/proc/cpuinfo");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string w; words >> w;) flags.insert(w);
    return flags;
  }
  return {};
}

TEST(RenderKernels, EveryKernelTheProcessorCanRunIsOffered) {
  const std::set<std::string> flags = cpu_flags();
  if (flags.empty()) GTEST_SKIP() << "no /proc/cpuinfo";
  std::set<std::string> names;
  for (const auto& k : available_render_kernels()) names.insert(k.name);
  EXPECT_TRUE(names.count("scalar"));
  EXPECT_EQ(names.count("avx2") == 1, flags.count("avx2") == 1);
  const bool avx512 = flags.count("avx512f") && flags.count("avx512dq") && flags.count("avx512bw") &&
                      flags.count("avx512vl");
  EXPECT_EQ(names.count("avx512") == 1, avx512);
  // The widest one plays.
  EXPECT_EQ(std::string(best_render_kernel().name), avx512 ? "avx512" : flags.count("avx2") ? "avx2" : "scalar");
}

}  // namespace
}  // namespace morvane
