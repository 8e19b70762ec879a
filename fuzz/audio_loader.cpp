// The general audio loader on a file of the fuzzer's bytes: the first byte
// picks the file's extension and the engine rate, the rest is the file. The
// loaded sample must be whole, at the engine rate and finite.
// MORVANE_FUZZ_WRITE_SEEDS=DIR writes seed files into DIR and exits: small
// files whose tags, pictures and tables claim more than they hold, around
// the encoded tones of tests/data/audio.
#include "fuzz_check.hpp"
#include "support/crafted_audio.hpp"
#include "platform/folders.hpp"
#include "utilities/audio_loading/pool_samples.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Makes one temporary folder per process on the first call and registers its removal at exit; a
// folder that cannot be made aborts the run through FUZZ_CHECK.
const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    const auto created =
        morvane::platform::create_unique_folder(std::filesystem::temp_directory_path(), "mv_fuzz_audio_");
    FUZZ_CHECK(created.ok(), "a temporary folder");
    std::atexit([] {
      std::error_code ignored;
      // Errors while removing are ignored, so exit is never stopped by a failed cleanup.
      std::filesystem::remove_all(folder(), ignored);
    });
    return created.value();
  }();
  return made;
}

// Reads a whole test file as bytes; a missing file gives an empty string, which write_seeds
// rejects.
std::string data_file(const std::string& name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `extension` indexes the extensions of LLVMFuzzerTestOneInput.
void write_seed(const std::string& dir, const std::string& name, std::uint8_t extension, const std::string& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  // The first byte uses the same layout LLVMFuzzerTestOneInput reads: bits 0 to 2 pick the
  // extension, and bits 3 and 4 are zero here, so every seed loads at 48000 Hz. For example, 5
  // means mp3, 3 flac, 4 m4a and 0 wav.
  out << static_cast<char>(extension) << bytes;
}

void write_seeds(const std::string& dir) {
  using namespace morvane::testing::crafted;
  const std::string mp3 = data_file("tone.mp3"), flac = data_file("tone.flac"), aac = data_file("tone_aac.m4a"),
                    wav8 = data_file("tone_adpcm.wav");
  FUZZ_CHECK(!mp3.empty() && !flac.empty() && !aac.empty() && !wav8.empty(), "the encoded tones");
  // A 2000 × 2000 picture, embedded below in each format's tag or block.
  const std::string png = png_picture(2000, 2000);
  // 1 << 20 = 1,048,576, the size given to the compressed text.
  write_seed(dir, "id3_compressed", 5, id3_tag(id3_compressed_text(1u << 20)) + mp3);
  write_seed(dir, "id3_picture", 5, id3_tag(id3_picture(png)) + mp3);
  write_seed(dir, "id3_texts", 5, id3_tag(id3_distinct_texts(500)) + mp3);
  write_seed(dir, "wav_id3_chunk", 0, with_chunks(wav8, riff_chunk("id3 ", id3_tag(id3_picture(png)))));
  write_seed(dir, "wav_info", 0, with_chunks(wav8, riff_info_list(500)));
  write_seed(dir, "flac_picture", 3, with_flac_blocks(flac, flac_picture(png)));
  write_seed(dir, "flac_comments", 3, with_flac_blocks(flac, flac_distinct_comments(500)));
  write_seed(dir, "mp4_cover", 4, with_movie_boxes(aac, mp4_tag_list(mp4_cover(png))));
  write_seed(dir, "mp4_items", 4, with_movie_boxes(aac, mp4_tag_list(mp4_distinct_items(300))));
  write_seed(dir, "mp4_track", 4, with_movie_boxes(aac, mp4_track_claiming(aac, 89000000)));
  write_seed(dir, "mp4_fragment", 4, with_movie_boxes(aac, mp4_fragment_defaults()) + mp4_fragment_claiming(80000000));
  // The picture on its own, under the mp3 extension.
  write_seed(dir, "picture", 5, png);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // With the variable set, the seeds are written and the process exits before any fuzzing.
  if (const char* dir = std::getenv("MORVANE_FUZZ_WRITE_SEEDS")) {
    write_seeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no first byte to choose the extension and rate from.
  if (size < 1) return 0;
  static const char* const extensions[] = {"wav", "aif", "aiff", "flac", "m4a", "mp3", "WAV", "ogg"};
  static const double rates[] = {48000.0, 44100.0, 96000.0, 22050.0};
  // data[0] & 7 picks one of the eight extensions and (data[0] >> 3) & 3 one of the four rates;
  // bits 5 to 7 are unused. For example, 29 gives 29 & 7 = 5 (mp3) and 29 >> 3 = 3 (22050 Hz).
  const auto path = folder() / (std::string("input.") + extensions[data[0] & 7]);
  const double rate = rates[(data[0] >> 3) & 3];
  {
    // The stream closes at the end of this scope, so the file is complete on disk before it is
    // loaded.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  auto loaded = morvane::load_audio_file(path, rate);
  // A file that does not load is allowed; only a successful load must meet the checks.
  if (!loaded) return 0;
  const morvane::DecodedSample& sample = loaded.value();
  // The loader's result always has a single channel, even for stereo input.
  FUZZ_CHECK(sample.channels.size() == 1, "one channel");
  FUZZ_CHECK(sample.length == sample.channels[0].size(), "the length is the frame count");
  FUZZ_CHECK(sample.sample_rate == rate, "the sample is at the engine rate");
  for (float v : sample.channels[0]) FUZZ_CHECK(std::isfinite(v), "every frame is finite");
  return 0;
}
