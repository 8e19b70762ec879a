// Renders 500 simultaneous grain voices at 48 kHz for 2, 8 and 64 output
// channels on every render kernel this processor runs, and prints, per case,
// the cost per voice-sample and the share of one core that real-time playback
// takes. Usage: bench_engine [rounds of 0.25 s per kernel, default 12]
// [one channel count].
#include <xmmintrin.h>

#include <algorithm>
#include <ctime>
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

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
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

std::unique_ptr<SoundEngine> full_engine(std::size_t channels, const RenderKernel& kernel,
                                         float rate_range) {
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
  return engine;
}

// Thread CPU seconds for `steps` engine steps.
double render(SoundEngine& engine, int steps) {
  float sink = 0.0f;
  const double t0 = thread_seconds();
  for (int i = 0; i < steps; ++i) {
    engine.step();
    sink += engine.frame()[0];
  }
  const double spent = thread_seconds() - t0;
  return sink == 12345.0f ? spent + 1e-12 : spent;
}

// All kernels take turns on identical engines, so a change in the machine's
// load hits them alike; each keeps its best round.
void run_case(std::size_t channels, const std::vector<RenderKernel>& kernels, float rate_range,
              int rounds) {
  std::vector<std::unique_ptr<SoundEngine>> engines;
  for (const auto& k : kernels) engines.push_back(full_engine(channels, k, rate_range));
  const int steps = 48000 / 4;
  std::vector<double> best(kernels.size(), 1e300);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < kernels.size(); ++k) best[k] = std::min(best[k], render(*engines[k], steps));
  }
  for (std::size_t k = 0; k < kernels.size(); ++k) {
    const std::size_t voices = engines[k]->scheduler().node().voice_count();
    const double ns = best[k] * 1e9 / (static_cast<double>(steps) * static_cast<double>(voices));
    const double share = best[k] / (static_cast<double>(steps) / 48000.0);
    std::printf("%2zu channels, rates +-%2.0f st: %3zu voices, %6.2f ns per voice-sample, %5.1f%% of one core (%s)\n",
                channels, rate_range, voices, ns, 100.0 * share, kernels[k].name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Hosts process with flush-to-zero and denormals-are-zero switched on.
  _mm_setcsr(_mm_getcsr() | 0x8040);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 12;
  // MORVANE_BENCH_UNISON plays every grain at the file's own pitch (one ladder
  // step per sample) instead of spreading them over +-12 semitones.
  const float rate_range = std::getenv("MORVANE_BENCH_UNISON") ? 0.0f : 12.0f;
  auto kernels = available_render_kernels();
  // MORVANE_BENCH_KERNEL=name runs that kernel alone (for profiling).
  if (const char* only = std::getenv("MORVANE_BENCH_KERNEL")) {
    std::erase_if(kernels, [&](const RenderKernel& k) { return std::string(k.name) != only; });
  }
  if (argc > 2) {  // one channel count only
    run_case(static_cast<std::size_t>(std::atoi(argv[2])), kernels, rate_range, rounds);
    return 0;
  }
  for (std::size_t channels : {2u, 8u, 64u}) run_case(channels, kernels, rate_range, rounds);
  return 0;
}
