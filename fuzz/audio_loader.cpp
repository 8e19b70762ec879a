// The general audio loader on a file of the fuzzer's bytes: the first byte
// picks the file's extension and the engine rate, the rest is the file. The
// loaded sample must be whole, at the engine rate and finite.
#include "fuzz_check.hpp"
#include "platform/folders.hpp"
#include "utilities/audio_loading/pool_samples.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    const auto created =
        morvane::platform::create_unique_folder(std::filesystem::temp_directory_path(), "mv_fuzz_audio_");
    FUZZ_CHECK(created.ok(), "a temporary folder");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(), ignored);
    });
    return created.value();
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const extensions[] = {"wav", "aif", "aiff", "flac", "m4a", "mp3", "WAV", "ogg"};
  static const double rates[] = {48000.0, 44100.0, 96000.0, 22050.0};
  const auto path = folder() / (std::string("input.") + extensions[data[0] & 7]);
  const double rate = rates[(data[0] >> 3) & 3];
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  auto loaded = morvane::load_audio_file(path, rate);
  if (!loaded) return 0;
  const morvane::DecodedSample& sample = loaded.value();
  FUZZ_CHECK(sample.channels.size() == 1, "one channel");
  FUZZ_CHECK(sample.length == sample.channels[0].size(), "the length is the frame count");
  FUZZ_CHECK(sample.sample_rate == rate, "the sample is at the engine rate");
  for (float v : sample.channels[0]) FUZZ_CHECK(std::isfinite(v), "every frame is finite");
  return 0;
}
