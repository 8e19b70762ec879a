// Decoding and resampling speed: a 60 s stereo 44.1 kHz file loaded and
// resampled to 48 kHz, in each of the pool's formats, and the resampler alone.
// The files are made with the ffmpeg command-line tool into a temp folder.
#include "platform/folders.hpp"
#include "platform/run_program.hpp"
#include "utilities/audio_loading/pool_samples.hpp"
#include "utilities/audio_loading/resampler.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs f the given number of times and returns the fastest run's wall time in seconds, so runs
// slowed by other work on the machine drop out; with zero runs it returns the 1e30 start value.
template <class F>
double best_of(int runs, F&& f) {
  // Larger than any real timing, so the first run always replaces it.
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  // A fresh folder each run; if it cannot be made, main returns 1 before printing anything.
  const auto made = morvane::platform::create_unique_folder(fs::temp_directory_path(), "mvbench-");
  if (!made) return 1;
  const fs::path dir = made.value();

  // 44100 × 60 = 2,646,000 frames, 60 s of mono input at 44.1 kHz.
  std::vector<float> signal(44100 * 60);
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(0.5 * std::sin(i * 0.0627));
  // One upward, one doubling, one halving and one near-48 kHz target, each timed as the best of
  // three.
  for (double to : {48000.0, 96000.0, 22050.0, 48001.0}) {
    // The resampled buffer is discarded; only the time counts.
    double t = best_of(3, [&] { (void)morvane::resample_mono(signal, 44100.0, to); });
    std::printf("resample 60 s mono 44100 -> %-7g Hz: %7.3f s\n", to, t);
  }

  struct Format {
    const char* ext;
    std::vector<std::string> codec;
  } formats[] = {{"wav", {"-c:a", "pcm_s16le"}}, {"aiff", {"-c:a", "pcm_s16be"}}, {"flac", {"-c:a", "flac"}},
                 {"mp3", {"-c:a", "libmp3lame"}}, {"m4a", {"-c:a", "aac"}}};
  for (const auto& f : formats) {
    const fs::path file = dir / (std::string("sixty.") + f.ext);
    std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                  "sine=frequency=440:duration=60,aformat=channel_layouts=stereo", "-ar", "44100"};
    // The codec options go after the input options and before the output path, because ffmpeg
    // applies options to the file named after them.
    argv.insert(argv.end(), f.codec.begin(), f.codec.end());
    argv.push_back(file.string());
    auto made = morvane::platform::run_program(argv);
    // A program that cannot start and an ffmpeg that exits non-zero are handled alike: that
    // format's row is skipped and the loop moves on.
    if (!made || made.value().exit_status != 0) {
      std::printf("%-5s: could not make the file with ffmpeg\n", f.ext);
      continue;
    }
    // One call decodes the file and resamples it to 48 kHz, so the time covers both.
    double t = best_of(3, [&] { (void)morvane::load_audio_file(file, 48000.0); });
    std::printf("load 60 s stereo 44.1 kHz %-5s -> 48 kHz: %7.3f s\n", f.ext, t);
  }
  // Removes the generated files with the folder.
  fs::remove_all(dir);
  return 0;
}
