#include "utilities/audio_loading/decoder_view.hpp"

#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/audio_loading/pool_samples.hpp"
#include "wav_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace morvane {
namespace {
using testing::TempFolder;
using testing::write_bytes;

constexpr std::uint32_t kPastTheEnd = 0x7FFFFF00;  // a broken size: two gigabytes in a file of a few hundred bytes

std::string size_bytes(std::uint32_t v, bool big_endian) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[big_endian ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A chunk of `body`, padded to an even length; `declared` (when not -1)
// stands in its header instead of the body's size.
std::string chunk(const std::string& id, const std::string& body, bool big_endian, std::int64_t declared = -1) {
  const auto size = static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<std::int64_t>(body.size()));
  std::string out = id + size_bytes(size, big_endian) + body;
  if (declared < 0 && body.size() % 2) out += '\0';
  return out;
}

std::string riff(const std::string& tag, const std::string& chunks, bool big_endian = false) {
  return tag + size_bytes(static_cast<std::uint32_t>(4 + chunks.size()), big_endian) + "WAVE" + chunks;
}

std::string u16(std::uint16_t v, bool big_endian) { return size_bytes(v, big_endian).substr(big_endian ? 2 : 0, 2); }

// An 8-bit mono WAV "fmt " chunk: our own reader leaves 8-bit files to the
// decoder, whose demuxer is what these files are for.
std::string fmt_u8_8k() {
  return chunk("fmt ",
               u16(1, false) + u16(1, false) + size_bytes(8000, false) + size_bytes(8000, false) + u16(1, false) +
                   u16(8, false),
               false);
}

std::string list_info_past_the_end() {
  return chunk("LIST", "INFOINAM" + size_bytes(kPastTheEnd - 16, false) + "broken", false, kPastTheEnd);
}

// 16-bit mono AIFF at 8 kHz (the rate as an 80-bit float).
std::string aiff_comm(std::uint32_t frames) {
  const std::string rate80 = std::string("\x40\x0B\xFA\x00\x00\x00\x00\x00\x00\x00", 10);
  return chunk("COMM", u16(1, true) + size_bytes(frames, true) + u16(16, true) + rate80, true);
}

std::string aiff_ssnd(std::uint32_t frames) {
  return chunk("SSND", std::string(8, '\0') + std::string(frames * 2, '\x11'), true);
}

std::string aiff(const std::string& chunks) {
  return "FORM" + size_bytes(static_cast<std::uint32_t>(4 + chunks.size()), true) + "AIFF" + chunks;
}

// An ID3v2 tag of `size` bytes after its header (the size in seven-bit bytes).
std::string id3_tag(std::uint8_t size) {
  return "ID3\x04" + std::string(5, '\0') + std::string(1, static_cast<char>(size)) + std::string(size, 'i');
}

std::int64_t chunks_end_of(const std::string& bytes) {
  TempFolder dir;
  write_bytes(dir / "file", bytes);
  platform::InputFile file;
  EXPECT_EQ(file.open(dir / "file"), 0);
  return decoder_view(file, static_cast<std::int64_t>(bytes.size())).end;
}

TEST(WholeChunks, EndsBeforeTheFirstChunkThatRunsPastTheFile) {
  const std::string data = chunk("data", std::string(100, '\x40'), false);
  const std::string rf64_ds64 = chunk("ds64", std::string(8, '\0') + std::string("\x64\0\0\0\0\0\0\0", 8) +
                                                  std::string(12, '\0'),
                                      false);
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t expected;  // -1: the whole file
  } cases[] = {
      {"a plain WAV", riff("RIFF", fmt_u8_8k() + data), -1},
      {"odd chunks padded to even", riff("RIFF", fmt_u8_8k() + chunk("junk", "abc", false) + data), -1},
      {"a LIST before the data", riff("RIFF", fmt_u8_8k() + list_info_past_the_end() + data), 12 + 24},
      {"a LIST after the data", riff("RIFF", fmt_u8_8k() + data + list_info_past_the_end()), 12 + 24 + 108},
      {"data cut short is kept", riff("RIFF", fmt_u8_8k() + chunk("data", std::string(10, '\1'), false, 5000)), -1},
      // Frames that would read as a chunk header with a size past the end.
      {"data of size 0 runs to the end",
       riff("RIFF", fmt_u8_8k() + chunk("data", "abcd" + size_bytes(kPastTheEnd, false), false, 0)), -1},
      {"data of the largest size runs to the end",
       riff("RIFF", fmt_u8_8k() + chunk("data", "abcd" + size_bytes(kPastTheEnd, false), false, 0xFFFFFFFF)), -1},
      {"ID3 tags before the WAV",
       id3_tag(5) + id3_tag(0) + riff("RIFF", fmt_u8_8k() + list_info_past_the_end() + data), 15 + 10 + 12 + 24},
      {"RF64 data sized in ds64, then a broken chunk",
       riff("RF64", rf64_ds64 + fmt_u8_8k() + chunk("data", std::string(100, '\x40'), false, 0xFFFFFFFF) +
                        list_info_past_the_end()),
       12 + 36 + 24 + 108},
      {"RF64 data sized in ds64 whatever its header says",
       riff("RF64", rf64_ds64 + fmt_u8_8k() + chunk("data", std::string(100, '\x40'), false, 0) +
                        list_info_past_the_end()),
       12 + 36 + 24 + 108},
      {"big-endian RIFX", riff("RIFX", chunk("bext", "x", true, kPastTheEnd), true), 12},
      {"AIFF with NAME before the sound", aiff(aiff_comm(4) + chunk("NAME", "x", true, kPastTheEnd) + aiff_ssnd(4)),
       12 + 26},
      {"AIFF cut in its sound", aiff(aiff_comm(4) + chunk("SSND", std::string(16, '\0'), true, 900)), -1},
      {"AIFF-C cut in its ADPCM sound", aiff(aiff_comm(4) + chunk("APCM", std::string(16, '\0'), true, 900)), -1},
      {"a FLAC metadata block that runs past the end", std::string("fLaC") + std::string(40, '\xFF'), 4},
      {"not a chunked file", std::string("\xFF\xFB\x90\x00", 4) + std::string(40, '\0'), -1},
      {"shorter than a header", "RIFF", -1},
  };
  for (const auto& c : cases) {
    const auto expected = c.expected < 0 ? static_cast<std::int64_t>(c.bytes.size()) : c.expected;
    EXPECT_EQ(chunks_end_of(c.bytes), expected) << c.what;
  }
}

// The process's peak resident memory in megabytes, where the system tells it.
long peak_megabytes() {
#if defined(__linux__)
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
#else
  return 0;
#endif
}

// Each file is named with an extension whose own demuxer is not the one its
// bytes pick: the decoder goes by content, as for any misnamed file.
TEST(WholeChunks, ABrokenMetadataSizeNeitherTakesMemoryNorLosesTheFrames) {
  const std::string samples = chunk("data", std::string(800, '\xC0'), false);
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    std::size_t frames;  // 0: the file is refused
  } cases[] = {
      {"WAV, LIST before the data", "before.flac", riff("RIFF", fmt_u8_8k() + list_info_past_the_end() + samples), 0},
      {"WAV, LIST after the data", "after.mp3", riff("RIFF", fmt_u8_8k() + samples + list_info_past_the_end()),
       4800},
      {"WAV after an ID3 tag, LIST after the data", "tagged.flac",
       id3_tag(5) + riff("RIFF", fmt_u8_8k() + samples + list_info_past_the_end()), 4800},
      {"AIFF, NAME before the sound", "before.m4a",
       aiff(aiff_comm(800) + chunk("NAME", "x", true, kPastTheEnd) + aiff_ssnd(800)), 0},
      {"AIFF, NAME after the sound", "after.aiff",
       aiff(aiff_comm(800) + aiff_ssnd(800) + chunk("NAME", "x", true, kPastTheEnd)), 4800},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    write_bytes(dir / c.name, c.bytes);
    testing::LogCapture logs;
    const long peak_before = peak_megabytes();
    auto loaded = load_audio_file(dir / c.name, 48000.0);
    EXPECT_LT(peak_megabytes() - peak_before, 256) << c.what;
    EXPECT_TRUE(logs.contains("morvane::utilities::audio_loading", "runs past the end")) << c.what;
    if (c.frames == 0) {
      ASSERT_FALSE(loaded) << c.what;
      EXPECT_EQ(loaded.error().message.rfind("Error probing audio file: ", 0), 0u) << loaded.error().message;
    } else {
      ASSERT_TRUE(loaded) << c.what << ": " << loaded.error().message;
      EXPECT_EQ(loaded.value().length, c.frames) << c.what;
    }
  }
}

}  // namespace
}  // namespace morvane
