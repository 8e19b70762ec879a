// Pool files whose tags, pictures or sample tables claim far more than
// their audio: each loads at the cost of its audio, with the frames of the
// same audio without them, or is refused.
#include "support/crafted_audio.hpp"
#include "support/temp_folder.hpp"
#include "utilities/audio_loading/pool_samples.hpp"
#include "wav_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace morvane {
namespace {
using namespace testing::crafted;
using testing::TempFolder;
using testing::write_bytes;

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// 0.2 s of a tone, 8-bit or 16-bit mono at 22,050 Hz.
std::string wav_tone(std::uint16_t bits) {
  std::vector<std::int64_t> samples;
  for (int i = 0; i < 4410; ++i) {
    const int v = (i / 25) % 2 ? 60 : -60;
    samples.push_back(bits == 8 ? 128 + v : v * 256);
  }
  return testing::wav_bytes({1, 1, 22050, bits}, samples);
}

std::string aiff_tone() {
  const std::string rate80("\x40\x0D\xAC\x44\x00\x00\x00\x00\x00\x00", 10);  // 22,050
  std::string frames;
  for (int i = 0; i < 4410; ++i) frames += (i / 25) % 2 ? std::string("\x3C\x00", 2) : std::string("\xC4\x00", 2);
  const std::string comm = aiff_chunk("COMM", std::string("\0\x01", 2) + be32(4410) + std::string("\0\x10", 2) + rate80);
  const std::string ssnd = aiff_chunk("SSND", std::string(8, '\0') + frames);
  return "FORM" + be32(static_cast<std::uint32_t>(4 + comm.size() + ssnd.size())) + "AIFF" + comm + ssnd;
}

struct Cost {
  long peak_megabytes = 0;
  double cpu_seconds = 0;
};

#if defined(__linux__)
// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
long status_megabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1)) / 1024;
  return 0;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
#endif

// From here on, the peak resident memory counts from what is resident now.
Cost cost_from_now() {
  Cost cost;
#if defined(__linux__)
  std::ofstream("/proc/self/clear_refs") << "5";
  cost.peak_megabytes = status_megabytes("VmRSS");
  cost.cpu_seconds = cpu_seconds();
#endif
  return cost;
}

// What the work since `from` took: the growth of the peak resident memory
// and the CPU time, where the system tells them (not under Wine).
Cost cost_since(const Cost& from) {
  Cost cost;
#if defined(__linux__)
  cost.peak_megabytes = status_megabytes("VmHWM") - from.peak_megabytes;
  cost.cpu_seconds = cpu_seconds() - from.cpu_seconds;
#else
  (void)from;
#endif
  return cost;
}

constexpr double kRate = 44100.0;
constexpr std::uint32_t kBigText = 200u << 20;  // inflates to 200 MB
constexpr std::uint32_t kPixels = 16000;        // a picture of 256 million pixels

struct Base {
  const char* name;
  std::string bytes;
};

TEST(CostlyTags, AFileCostsWhatItsAudioCostsWhateverItsTagsClaim) {
  const std::string png = png_picture(kPixels, kPixels);
  const Base wav16{"tone16.wav", wav_tone(16)}, wav8{"tone8.wav", wav_tone(8)}, aiff{"tone.aiff", aiff_tone()},
      mp3{"tone.mp3", data_file("tone.mp3")}, flac{"tone.flac", data_file("tone.flac")},
      aac{"tone_aac.m4a", data_file("tone_aac.m4a")};
  ASSERT_FALSE(mp3.bytes.empty() || flac.bytes.empty() || aac.bytes.empty()) << "the encoded fixtures are missing";
  const std::string three_texts = id3_compressed_text(kBigText) + id3_compressed_text(kBigText) +
                                  id3_compressed_text(kBigText);
  // Six pictures: the decoder keeps each it decodes.
  std::string pictures, flac_pictures, mp4_covers;
  for (int i = 0; i < 6; ++i) {
    pictures += id3_picture(png);
    flac_pictures += flac_picture(png);
    mp4_covers += mp4_cover(png);
  }
  struct Case {
    const char* what;
    const Base& base;
    std::string bytes;
    bool refused = false;  // its only track holds what no track may: left unread
  } cases[] = {
      {"compressed ID3 texts before an MP3", mp3, id3_tag(three_texts) + mp3.bytes},
      {"compressed ID3 texts before a 16-bit WAV", wav16, id3_tag(three_texts) + wav16.bytes},
      {"compressed ID3 texts in an AIFF ID3 chunk", aiff, with_chunks(aiff.bytes, aiff_chunk("ID3 ", id3_tag(three_texts)))},
      {"compressed ID3 texts in an 8-bit WAV id3 chunk", wav8, with_chunks(wav8.bytes, riff_chunk("id3 ", id3_tag(three_texts)))},
      // Only version 4 has a footer: a version 3 tag's footer flag hides nothing.
      {"compressed ID3 texts after a version 3 tag flagged with a footer", mp3,
       id3_tag("", 3, 0x10) + id3_tag(three_texts) + mp3.bytes},
      // The AIFF demuxer reads a version chunk's first four bytes only.
      {"compressed ID3 texts in an ID3 chunk inside an AIFF version chunk", aiff,
       with_chunks(aiff.bytes, aiff_chunk("FVER", std::string("\xA2\x80\x51\x40", 4) + aiff_chunk("ID3 ", id3_tag(three_texts))))},
      {"ID3 pictures before an MP3", mp3, id3_tag(pictures) + mp3.bytes},
      {"ID3 pictures in an AIFF ID3 chunk", aiff, with_chunks(aiff.bytes, aiff_chunk("ID3 ", id3_tag(pictures)))},
      {"FLAC pictures", flac, with_flac_blocks(flac.bytes, flac_pictures)},
      {"MP4 cover pictures", aac, with_movie_boxes(aac.bytes, mp4_tag_list(mp4_covers))},
      {"a compressed movie header among the sample description's boxes", aac,
       with_boxes_in(aac.bytes, {"moov", "trak", "mdia", "minf", "stbl", "stsd", "mp4a"}, mp4_compressed_movie(kBigText)),
       true},
      {"an MP4 track declaring 89 million samples", aac, with_movie_boxes(aac.bytes, mp4_track_claiming(aac.bytes, 89000000))},
      {"an MP4 fragment declaring 80 million samples", aac,
       with_movie_boxes(aac.bytes, mp4_fragment_defaults()) + mp4_fragment_claiming(80000000)},
      {"50,000 distinct ID3 texts before an MP3", mp3, id3_tag(id3_distinct_texts(50000)) + mp3.bytes},
      {"50,000 distinct FLAC comments", flac, with_flac_blocks(flac.bytes, flac_distinct_comments(50000))},
      {"100,000 distinct INFO items in an 8-bit WAV", wav8, with_chunks(wav8.bytes, riff_info_list(100000))},
      {"50,000 distinct MP4 tag items", aac, with_movie_boxes(aac.bytes, mp4_tag_list(mp4_distinct_items(50000)))},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    ASSERT_GT(c.bytes.size(), c.base.bytes.size()) << c.what << ": the fixture was not built";
    write_bytes(dir / c.base.name, c.base.bytes);
    auto plain = load_audio_file(dir / c.base.name, kRate);
    ASSERT_TRUE(plain) << c.base.name << ": " << plain.error().message;
    write_bytes(dir / c.base.name, c.bytes);
    const Cost from = cost_from_now();
    auto loaded = load_audio_file(dir / c.base.name, kRate);
    const Cost cost = cost_since(from);
    EXPECT_LT(cost.peak_megabytes, 150) << c.what;
    EXPECT_LT(cost.cpu_seconds, 2.0) << c.what;
    if (c.refused) {
      ASSERT_FALSE(loaded) << c.what;
      EXPECT_EQ(loaded.error().message, "No default track found in audio file") << c.what;
      continue;
    }
    if (!loaded) {
      ADD_FAILURE() << c.what << ": " << loaded.error().message;
      continue;
    }
    EXPECT_EQ(loaded.value().channels, plain.value().channels) << c.what << ": the frames of the plain file";
  }
}

TEST(CostlyTags, ContentWithoutAudioToReadIsRefused) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a picture named as an MP3", "picture.mp3", png_picture(kPixels, kPixels)},
      {"a picture named as a FLAC", "picture.flac", png_picture(64, 64)},
      {"an MP4 track nested 100,000 boxes deep", "nested.m4a",
       with_movie_boxes(data_file("tone_aac.m4a"), mp4_nested_track(100000))},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    write_bytes(dir / c.name, c.bytes);
    const Cost from = cost_from_now();
    auto loaded = load_audio_file(dir / c.name, kRate);
    EXPECT_LT(cost_since(from).peak_megabytes, 150) << c.what;
    ASSERT_FALSE(loaded) << c.what;
    // As content of no format (where the decoder knows the picture's), or
    // as a pool format's file with no audio (where it knows only those).
    const std::string& error = loaded.error().message;
    EXPECT_TRUE(error.rfind("Error probing audio file: ", 0) == 0 || error == "No default track found in audio file")
        << c.what << ": " << error;
  }
}

// Each encoding the pool takes still loads through the view.
TEST(CostlyTags, EveryPoolEncodingStillLoads) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"tone16.wav", wav_tone(16)},         {"tone8.wav", wav_tone(8)},
      {"tone.aif", aiff_tone()},            {"tone.mp3", data_file("tone.mp3")},
      {"tone.flac", data_file("tone.flac")}, {"tone_aac.m4a", data_file("tone_aac.m4a")},
      {"tone_alac.m4a", data_file("tone_alac.m4a")}, {"tone_adpcm.wav", data_file("tone_adpcm.wav")},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    write_bytes(dir / c.name, c.bytes);
    auto loaded = load_audio_file(dir / c.name, 22050.0);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.error().message;
    // 0.2 s to 0.25 s of audio, with a codec's priming at most.
    EXPECT_GE(loaded.value().length, 4410u) << c.name;
    EXPECT_LE(loaded.value().length, 5513u + 2048u) << c.name;
  }
}

}  // namespace
}  // namespace morvane
