// The cost of the plug-in around the engine: a full render through the CLAP
// entry (wrapper, block splitting, settings resolution, engine) against the
// engine alone stepping the same load, 500 voices, stereo, 48 kHz.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "mvhost/hosted_plugin.hpp"
#include "sound_engine/sound_engine.hpp"
#include "utilities/audio_loading/pool_samples.hpp"

namespace {

// Both paths run at the same rate and block size, so their times compare directly.
constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;
constexpr int kWarmBlocks = 400;     // long enough for the pool to fill
// 469 × 512 = 240,128 frames, about 5.003 s at 48 kHz.
constexpr int kTimedBlocks = 469;    // 5 seconds of audio
constexpr int kRounds = 4;

// Thread CPU time: other work on a shared machine does not count.
double cpu_seconds() {
  // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Builds an engine from the pool samples of an empty list, sets density 700 and at most 500
// voices, plays kWarmBlocks untimed and then kTimedBlocks timed, and writes the voice count
// through voices. Frames are copied into two block buffers as a host would receive them.
double engine_alone_seconds(std::uint32_t* voices) {
  // Shared with the engine; after the timed run it is read to report how many voices are sounding.
  auto counter = std::make_shared<morvane::VoiceCounter>(0);
  auto engine = morvane::build_sound_engine(
      static_cast<float>(kRate), morvane::load_pool_samples({}, kRate),
      std::make_shared<const morvane::QuantGrids>(morvane::default_quant_grids()), counter, 2);
  morvane::GrainSettings& s = engine->settings();
  s.density = 700.0f;
  s.max_voices = 500;
  s.play = 1;
  // Set for the first step only: the loop clears it after each step, so the note starts once.
  s.note_trigger = 1;
  std::vector<float> left(kBlock), right(kBlock);
  auto run = [&](int blocks) {
    for (int b = 0; b < blocks; ++b) {
      for (std::uint32_t i = 0; i < kBlock; ++i) {
        engine->step();
        const float* frame = engine->frame();
        left[i] = frame[0];
        right[i] = frame[1];
        // Cleared after every step, so the trigger and any voice reset last one sample.
        s.note_trigger = 0;
        s.reset_voices = 0;
      }
    }
  };
  // The warm-up lets the pool fill before timing starts.
  run(kWarmBlocks);
  const double start = cpu_seconds();
  run(kTimedBlocks);
  const double seconds = cpu_seconds() - start;
  *voices = counter->load();
  return seconds;
}

// Opens the built CLAP module, creates the instance, asks for two channels and activates it at 48
// kHz with 512-frame blocks; any failure prints to stderr and exits with status 1.
double plugin_seconds() {
  std::string error;
  auto module = mvhost::open_module(mvhost::Format::Clap, MORVANE_CLAP_PATH, error);
  if (!module) {
    std::fprintf(stderr, "bench_plugin: %s\n", error.c_str());
    std::exit(1);
  }
  auto plugin = module->create("com.brenvolt.morvane", error);
  if (!plugin || !plugin->choose_layout(2) || !plugin->activate(kRate, kBlock)) {
    std::fprintf(stderr, "bench_plugin: cannot start the plug-in: %s\n", error.c_str());
    std::exit(1);
  }
  plugin->start_processing();
  std::uint32_t density = 0, max_voices = 0;
  // Parameter ids are found by display name; a name that is not found leaves its id at 0.
  for (const auto& p : plugin->params()) {
    if (p.name == "Density") density = p.id;
    if (p.name == "Max Voices") max_voices = p.id;
  }
  std::vector<float> left(kBlock), right(kBlock);
  float* outputs[2] = {left.data(), right.data()};
  const mvhost::HostTransport transport;
  // The first block carries Density and Max Voices at normalized 1.0 and a note-on for note 60, so
  // the plug-in's own mapping of those values sets the load.
  std::vector<mvhost::ScheduledEvent> first(3);
  first[0].kind = first[1].kind = mvhost::ScheduledEvent::Kind::Param;
  first[0].param_id = density;
  first[0].normalized = 1.0;
  first[1].param_id = max_voices;
  first[1].normalized = 1.0;
  first[2].kind = mvhost::ScheduledEvent::Kind::NoteOn;
  first[2].note = 60;
  const std::vector<mvhost::ScheduledEvent> none;
  plugin->process(outputs, 2, kBlock, first, transport);
  // Starts at 1 because the first block, sent with the events, counts as warm-up.
  for (int b = 1; b < kWarmBlocks; ++b) plugin->process(outputs, 2, kBlock, none, transport);
  const double start = cpu_seconds();
  for (int b = 0; b < kTimedBlocks; ++b) plugin->process(outputs, 2, kBlock, none, transport);
  return cpu_seconds() - start;
}

}  // namespace

int main() {
  // A full pool drops grains, and the engine logs each hundredth drop on
  // stderr; keep that out of the figures.
  const int saved_stderr = dup(2);
  // If /dev/null cannot be opened, stderr stays where it was.
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, 2);
  // 469 × 512 / 48000 ≈ 5.003 s of audio in each timed run.
  const double audio_seconds = kTimedBlocks * kBlock / kRate;
  double best_engine = 1e9, best_plugin = 1e9;
  std::uint32_t voices = 0;
  // Each round runs the engine and then the plug-in, so a change in the machine's load hits both,
  // and the fastest of each is kept.
  for (int round = 0; round < kRounds; ++round) {
    // voices holds the count from the last round's engine.
    best_engine = std::min(best_engine, engine_alone_seconds(&voices));
    best_plugin = std::min(best_plugin, plugin_seconds());
  }
  // stderr is restored before the report is printed.
  if (saved_stderr >= 0) dup2(saved_stderr, 2);
  std::printf("bench_plugin: %.0f s of stereo audio at 48 kHz, %u voices sounding, best of %d, thread CPU time\n",
              audio_seconds, voices, kRounds);
  std::printf("  engine alone:         %8.3f s  (%.2f%% of real time)\n", best_engine,
              100.0 * best_engine / audio_seconds);
  std::printf("  plug-in through CLAP: %8.3f s  (%.2f%% of real time)\n", best_plugin,
              100.0 * best_plugin / audio_seconds);
  // The overhead is relative to the engine alone: (plug-in − engine) / engine.
  std::printf("  wrapper and settings resolution add %.2f%% (goal: at most 10%%)\n",
              100.0 * (best_plugin - best_engine) / best_engine);
  return 0;
}
