// Renders 500 simultaneous grain voices at 48 kHz for 2, 8 and 64 output
// channels on every render kernel this processor runs, and prints, per case,
// the cost per voice-sample and the share of one core that real-time playback
// takes. Usage: bench_engine [seconds per run, default 1].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "grain_node/voice_pool.hpp"
#include "sound_engine/sound_engine.hpp"

namespace {

using namespace morvane;

DecodedSampleHandle bench_sample(std::size_t length, double rate, std::uint32_t seed) {
  auto s = std::make_shared<DecodedSample>();
  std::vector<float> frames(length);
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    frames[i] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(i)) +
                                   0.2 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5));
  }
  s->length = length;
  s->sample_rate = rate;
  s->channels.push_back(std::move(frames));
  return s;
}

// Fixed seeds, so every kernel renders the same scenario.
SeedSource bench_seeds() {
  auto n = std::make_shared<std::uint8_t>(0);
  return [n]() {
    platform::SeedBytes seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(*n * 37 + i * 11 + 1);
    ++*n;
    return seed;
  };
}

double run_case(std::size_t channels, const RenderKernel& kernel, int seconds, float rate_range) {
  const float rate = 48000.0f;
  std::vector<DecodedSampleHandle> samples;
  for (std::uint32_t i = 0; i < 4; ++i) samples.push_back(bench_sample(48000 * 30, rate, i + 1));
  auto engine = build_sound_engine(rate, samples,
                                   std::make_shared<const QuantGrids>(default_quant_grids()),
                                   std::make_shared<VoiceCounter>(0), channels, bench_seeds());
  engine->scheduler().node().voices().use_kernel(kernel);
  GrainSettings& s = engine->settings();
  s.density = 700.0f;
  s.amp_lo = 0.1f;
  s.amp_hi = 0.8f;
  s.pan_lo = -1.0f;
  s.pan_hi = 1.0f;
  s.distance_lo = 0.5f;
  s.distance_hi = 15.0f;
  s.rate_lo = -rate_range;
  s.rate_hi = rate_range;
  s.dur_scale_lo = s.dur_scale_hi = 1.0f;  // every grain outlives the run
  s.attack = 0.05f;
  s.release = 0.2f;
  s.quant = 1;
  s.max_voices = 500;
  s.play = 1;
  while (engine->scheduler().node().voice_count() < 500) {
    s.note_trigger = 1;
    engine->step();
  }
  s.note_trigger = 0;
  s.play = 0;
  // The best of several runs: other processes share this machine.
  const int steps = 48000 * seconds;
  float sink = 0.0f;
  double elapsed = 1e300;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
      engine->step();
      sink += engine->frame()[0];
    }
    const auto t1 = std::chrono::steady_clock::now();
    elapsed = std::min(elapsed, std::chrono::duration<double>(t1 - t0).count());
  }
  const std::size_t voices = engine->scheduler().node().voice_count();
  const double ns = elapsed * 1e9 / (static_cast<double>(steps) * static_cast<double>(voices));
  std::printf("%2zu channels: %3zu voices, %6.2f ns per voice-sample, %5.1f%% of one core (%s)%s\n",
              channels, voices, ns, 100.0 * elapsed / seconds, kernel.name,
              sink == 12345.0f ? " " : "");
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 1;
  // MORVANE_BENCH_KERNEL=avx2|sse2|scalar runs one kernel only;
  // MORVANE_BENCH_UNISON plays every grain at the file's own pitch (one ladder
  // step per sample) instead of spreading them over +-12 semitones.
  const char* only_kernel = std::getenv("MORVANE_BENCH_KERNEL");
  for (std::size_t channels : {2u, 8u, 64u}) {
    for (const RenderKernel& kernel : available_render_kernels())
      if (!only_kernel || std::string(only_kernel) == kernel.name) run_case(channels, kernel, seconds, std::getenv("MORVANE_BENCH_UNISON") ? 0.0f : 12.0f);
  }
  return 0;
}
