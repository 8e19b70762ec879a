// Renders 500 simultaneous grain voices at 48 kHz for 2 and 64 output
// channels on every render kernel this processor runs, and prints, per case,
// the cost per voice-sample and the share of one core that real-time playback
// takes (min and median of the rounds), then the same grain load rendered by
// Csound's partikkel (bench/partikkel_peer.csd) and the ratio. Usage:
// bench_engine [rounds of 0.25 s per kernel, default 12] [one channel count].
#include <sys/resource.h>
#include <xmmintrin.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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

struct Spread {
  double min;
  double median;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2])};
}

// The share of one core that real-time playback takes, per kernel name.
using Shares = std::vector<std::pair<std::string, Spread>>;

// The target share of one core for the SIMD kernels (0: none).
double target_share(std::size_t channels, const std::string& kernel) {
  if (kernel == "scalar") return 0.0;
  if (channels > 2) return 0.20;
  return kernel == "avx512" ? 0.12 : 0.16;
}

// All kernels take turns on identical engines, so a change in the machine's
// load hits them alike.
Shares run_case(std::size_t channels, const std::vector<RenderKernel>& kernels, float rate_range,
                int rounds) {
  std::vector<std::unique_ptr<SoundEngine>> engines;
  for (const auto& k : kernels) engines.push_back(full_engine(channels, k, rate_range));
  const int steps = 48000 / 4;
  std::vector<std::vector<double>> seconds(kernels.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < kernels.size(); ++k) seconds[k].push_back(render(*engines[k], steps));
  }
  Shares shares;
  for (std::size_t k = 0; k < kernels.size(); ++k) {
    const std::size_t voices = engines[k]->scheduler().node().voice_count();
    const Spread t = spread(seconds[k]);
    const double per_voice_sample = 1e9 / (static_cast<double>(steps) * static_cast<double>(voices));
    const double real_time = static_cast<double>(steps) / 48000.0;
    const Spread share{t.min / real_time, t.median / real_time};
    const double target = target_share(channels, kernels[k].name);
    char goal[40] = "";
    if (target > 0.0) std::snprintf(goal, sizeof goal, "  target %2.0f%%%s", 100.0 * target,
                                    share.median <= target ? " met" : " missed");
    std::printf("%2zu channels, %3zu voices, +-%2.0f st  %-6s %6.2f / %6.2f ns per voice-sample  %5.1f%% / %5.1f%% of one core%s\n",
                channels, voices, rate_range, kernels[k].name, t.min * per_voice_sample,
                t.median * per_voice_sample, 100.0 * share.min, 100.0 * share.median, goal);
    shares.emplace_back(kernels[k].name, share);
  }
  return shares;
}

// CPU seconds that Csound spends on one second of the peer's output: the
// difference between a 6 s and a 1 s render (so start-up and the first
// grains' ramp drop out). Negative when csound cannot run.
double peer_core_share(int ksmps) {
  const auto render_seconds = [ksmps](int duration) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string command = "csound --ksmps=" + std::to_string(ksmps) + " --smacro:DUR=" +
                                std::to_string(duration) + " '" MORVANE_BENCH_DIR "/partikkel_peer.csd' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1.0;
    getrusage(RUSAGE_CHILDREN, &after);
    const auto cpu = [](const rusage& r) {
      return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
             1e-6 * static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
    };
    return cpu(after) - cpu(before);
  };
  const double short_run = render_seconds(1);
  const double long_run = render_seconds(6);
  if (short_run < 0.0 || long_run < 0.0) return -1.0;
  return (long_run - short_run) / 5.0;
}

// Csound's partikkel on the same grain load, in the same run, against the
// widest kernel's stereo figures.
void run_peer(const Shares& stereo, int runs) {
  if (std::system("command -v csound >/dev/null 2>&1") != 0) {
    std::printf("peer: csound is not installed, no comparison\n");
    return;
  }
  const Spread ours = stereo.front().second;
  // Control values once per sample, as this engine takes its settings, and
  // once per 32-sample block, as Csound is usually run.
  for (const int ksmps : {1, 32}) {
    std::vector<double> shares;
    for (int r = 0; r < runs; ++r) {
      const double share = peer_core_share(ksmps);
      if (share < 0.0) {
        std::printf("peer: csound failed to render bench/partikkel_peer.csd\n");
        return;
      }
      shares.push_back(share);
    }
    const Spread peer = spread(shares);
    std::printf("peer: Csound partikkel, 700 grains/s x 0.714 s, stereo, 48 kHz, ksmps %2d: %5.1f%% / %5.1f%% of one core; "
                "this engine (%s) is %.1fx / %.1fx cheaper (min / median; target 5x)\n",
                ksmps, 100.0 * peer.min, 100.0 * peer.median, stereo.front().first.c_str(), peer.min / ours.min,
                peer.median / ours.median);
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
  std::printf("bench_engine: 500 voices at 48 kHz, thread CPU time of %d rounds of 0.25 s per kernel, min / median\n",
              rounds);
  if (argc > 2) {  // one channel count only
    run_case(static_cast<std::size_t>(std::atoi(argv[2])), kernels, rate_range, rounds);
    return 0;
  }
  const Shares stereo = run_case(2, kernels, rate_range, rounds);
  run_case(64, kernels, rate_range, rounds);
  // MORVANE_BENCH_NO_PEER leaves Csound out.
  if (!std::getenv("MORVANE_BENCH_NO_PEER") && rate_range > 0.0f) run_peer(stereo, 3);
  return 0;
}
