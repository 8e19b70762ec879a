/*
 * Tests the audio pool loader from file bytes to mono samples. load_audio_file turns one path into
 * a single-channel DecodedSample at the requested rate. load_pool_samples runs it over a list,
 * keeps the samples that load and gathers every failure into one dialog, which DialogCapture
 * records. WAV files built byte by byte with wav_bytes exercise the built-in reader, while the
 * EncodedFixtures suite has the ffmpeg tool encode a tone in each container once and skips any
 * case it could not make. When nothing loads, the pool falls back to the embedded default grain,
 * and to a silent sample if even that cannot be read.
 */
#include "utilities/audio_loading/pool_samples.hpp"

#include "platform/file_permissions.hpp"
#include "platform/run_program.hpp"
#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/audio_loading/default_grain.hpp"
#include "utilities/audio_loading/default_grain_data.hpp"
#include "utilities/audio_loading/ffmpeg_decoder.hpp"
#include "utilities/audio_loading/sample_frames.hpp"
#include "utilities/audio_loading/wav_reader.hpp"
#include "wav_fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace morvane {
namespace {
using testing::TempFolder;
using testing::WavSpec;
using testing::write_bytes;
namespace fs = std::filesystem;

// LogCapture filters on this log target. kIncompatible is the dialog title used when no failure
// was an access failure.
constexpr char kTarget[] = "morvane::utilities::audio_loading";
const std::string kIncompatible =
    "Non compatible files detected. Supported formats: 16/24/32-bit mono or stereo WAV, AIF, AIFF, FLAC, M4A, MP3.";

// Scans only the first channel, since every loaded sample here has one channel; an empty channel
// gives 0.
float peak(const DecodedSample& s) {
  float p = 0;
  for (float v : s.channels[0]) p = std::max(p, std::fabs(v));
  return p;
}

// One second of a 440 Hz tone, stereo, 44.1 kHz, in every format the pool
// takes, made by ffmpeg's command-line tool once for all tests.
class EncodedFixtures : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. Each ffmpeg run writes one file into dir_, and only
  // names whose run exited with status 0 are added to available_, so a missing encoder costs just
  // the cases that need its file.
  static void SetUpTestSuite() {
    dir_ = new TempFolder;
    struct Made {
      const char* name;
      std::vector<std::string> codec;
    } made[] = {{"tone.wav", {"-c:a", "pcm_s16le"}},   {"tone.aiff", {"-c:a", "pcm_s16be"}},
                {"tone.flac", {"-c:a", "flac"}},        {"tone.mp3", {"-c:a", "libmp3lame"}},
                {"tone_aac.m4a", {"-c:a", "aac"}},      {"tone_alac.m4a", {"-c:a", "alac"}},
                {"tone_u8_3ch.wav", {"-ac", "3", "-c:a", "pcm_u8"}}, {"tone_u8.wav", {"-ac", "1", "-c:a", "pcm_u8"}},
                {"tone_adpcm.wav", {"-c:a", "adpcm_ms"}}};
    for (const auto& m : made) {
      // The lavfi input generates the tone inside ffmpeg, so no source file is needed; -y
      // overwrites a file left from an earlier run.
      std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=1,aformat=channel_layouts=stereo", "-ar", "44100"};
      // The codec options go before the output path because ffmpeg applies options to the file
      // that follows them.
      argv.insert(argv.end(), m.codec.begin(), m.codec.end());
      argv.push_back((*dir_ / m.name).string());
      auto ran = platform::run_program(argv);
      if (ran && ran.value().exit_status == 0) available_->push_back(m.name);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The fixture's path; the test is skipped when ffmpeg could not make it.
  static fs::path fixture(const std::string& name) {
    for (const auto& a : *available_)
      if (a == name) return *dir_ / name;
    // An empty path means the file was not made; FIXTURE_OR_SKIP turns that into a skip.
    return {};
  }

  // These are static pointers because the static setup fills them and the folder must outlive
  // every test in the suite; available_ is allocated during static initialisation, so it exists
  // before setup pushes into it.
  static TempFolder* dir_;
  static std::vector<std::string>* available_;
};
TempFolder* EncodedFixtures::dir_ = nullptr;
std::vector<std::string>* EncodedFixtures::available_ = new std::vector<std::string>;

// GTEST_SKIP returns from the test body, so a skip inside a loop also drops every later case in
// that test.
#define FIXTURE_OR_SKIP(var, name)                                               \
  const fs::path var = fixture(name);                                            \
  if (var.empty()) GTEST_SKIP() << "ffmpeg could not encode " << name << " here"

// Every file is one second at 44100 Hz loaded at 48000 Hz, so it should come out near 48000
// frames, with the stereo tone mixed down to one channel.
TEST_F(EncodedFixtures, EveryFormatDecodesAndResamples) {
  struct Case {
    const char* name;
    long slack;  // lossy codecs may add or drop a frame block at the edges
  } cases[] = {{"tone.wav", 0}, {"tone.aiff", 0}, {"tone.flac", 0}, {"tone_alac.m4a", 0},
               {"tone.mp3", 1200}, {"tone_aac.m4a", 1100}};
  testing::DialogCapture dialogs;
  for (const auto& c : cases) {
    FIXTURE_OR_SKIP(path, c.name);
    auto samples = load_pool_samples({path}, 48000.0);
    ASSERT_EQ(samples.size(), 1u) << c.name;
    const auto& s = *samples[0];
    EXPECT_EQ(s.sample_rate, 48000.0);
    ASSERT_EQ(s.channels.size(), 1u);
    EXPECT_EQ(s.length, s.channels[0].size());
    EXPECT_NEAR(static_cast<double>(s.length), 48000.0, c.slack) << c.name;
    // ffmpeg's tone is 1/8 full scale, -3 dB on each of the two channels.
    EXPECT_NEAR(peak(s), 0.125 * std::sqrt(0.5), 0.01) << c.name;
  }
  // No dialog means that no format was counted as a failure.
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(EncodedFixtures, WavEncodingsOurReaderLeavesGoToTheDecoder) {
  FIXTURE_OR_SKIP(u8, "tone_u8.wav");
  FIXTURE_OR_SKIP(adpcm, "tone_adpcm.wav");
  FIXTURE_OR_SKIP(three, "tone_u8_3ch.wav");
  // These load at their own 44100 Hz, so about 44100 frames are expected; the 2048-frame slack
  // lets the decoded length differ at the edges.
  for (const auto& path : {u8, adpcm}) {
    auto loaded = load_audio_file(path, 44100.0);
    ASSERT_TRUE(loaded) << path << ": " << loaded.error().message;
    EXPECT_NEAR(static_cast<double>(loaded.value().length), 44100.0, 2048) << path;
    EXPECT_GT(peak(loaded.value()), 0.05f) << path;
  }
  // The three-channel file fails on its channel count rather than its 8-bit encoding.
  auto loaded = load_audio_file(three, 48000.0);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message, "Unsupported number of channels: 3");
}

// The FLAC data under an .mp3 name loads to exactly 44100 frames, which shows that the format
// comes from the content, not the extension.
TEST_F(EncodedFixtures, ContentWinsOverAWrongExtension) {
  FIXTURE_OR_SKIP(flac, "tone.flac");
  TempFolder dir;
  fs::copy_file(flac, dir / "really_flac.mp3");
  auto loaded = load_audio_file(dir / "really_flac.mp3", 44100.0);
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(loaded.value().length, 44100u);
}

// Integer samples are divided by 2^(bits-1): 16384/32768 = 0.5, and for 24 bits 4194304/8388608 =
// 0.5. Stereo frames are averaged, so (-2^31 + 2^30)/2^31/2 = -0.25, and (16384 + 0)/32768/2 =
// 0.25. The last case of each format shows that empty data gives empty output.
TEST(WavBranch, IntegerAndFloatSamplesAsTheTableSays) {
  TempFolder dir;
  struct Case {
    WavSpec spec;
    std::vector<std::int64_t> raw;
    std::vector<float> expected;
  } cases[] = {
      {{1, 1, 48000, 16}, {-32768, 16384, 0}, {-1.0f, 0.5f, 0.0f}},
      {{1, 1, 48000, 24}, {-8388608, 4194304, 1}, {-1.0f, 0.5f, 1.0f / 8388608}},
      {{1, 2, 48000, 32}, {-2147483648LL, 1073741824, 1073741824, 1073741824}, {-0.25f, 0.5f}},
      // An unpaired last sample is dropped in the mix-down.
      {{1, 2, 48000, 16}, {16384, 0, 32767}, {0.25f}},
      // Float data is taken as it is, but never as NaN or infinity.
      {{3, 1, 48000, 32},
       {testing::float_bits(1.5f), testing::float_bits(std::nanf("")),
        testing::float_bits(-std::numeric_limits<float>::infinity()), testing::float_bits(-0.25f)},
       {1.5f, 0.0f, 0.0f, -0.25f}},
      {{1, 1, 48000, 16}, {}, {}},
      {{3, 2, 48000, 32}, {}, {}},
  };
  for (const auto& c : cases) {
    // Every case rewrites the same file, so no earlier case can leak into a later one.
    write_bytes(dir / "SOUND.WAV", testing::wav_bytes(c.spec, c.raw));
    auto loaded = load_audio_file(dir / "SOUND.WAV", 48000.0);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded.value().channels[0], c.expected) << c.spec.bits << " bits";
    EXPECT_EQ(loaded.value().length, c.expected.size());
  }
}

TEST(WavReader, AnEmptyDataChunkGivesNoSamples) {
  for (WavSpec spec : {WavSpec{3, 1, 48000, 32}, WavSpec{1, 2, 44100, 24}}) {
    const std::string bytes = testing::wav_bytes(spec, {});
    auto reader = WavReader::open({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(reader) << reader.error();
    auto samples = spec.format == 3 ? reader.value().read_float_samples().value().size()
                                    : reader.value().read_int_samples().value().size();
    EXPECT_EQ(samples, 0u);
  }
}

// A file at a few hertz would be stretched thousands of times over on the
// host's thread: it fails alone, before its samples are read or decoded.
TEST(WavBranch, SampleRatesBelow1000HzAreRefused) {
  // An empty error string marks a case that must load.
  TempFolder dir;
  struct Case {
    WavSpec spec;
    const char* error;  // empty: loads
  } cases[] = {{{1, 1, 1, 16}, "Unsupported sample rate: 1 Hz"},
               {{3, 2, 8, 32}, "Unsupported sample rate: 8 Hz"},
               {{1, 1, 999, 24}, "Unsupported sample rate: 999 Hz"},
               {{1, 1, 0, 16}, "Unsupported sample rate: 0 Hz"},
               {{1, 1, 1000, 16}, ""},
               // 8-bit data goes to the decoder, which refuses the rate too.
               {{1, 1, 5, 8}, "Unsupported sample rate: 5 Hz"}};
  for (const auto& c : cases) {
    write_bytes(dir / "low.wav", testing::wav_bytes(c.spec, std::vector<std::int64_t>(4000, 0)));
    auto loaded = load_audio_file(dir / "low.wav", 48000.0);
    // The first character tells a non-empty error string apart from an empty one.
    if (*c.error) {
      ASSERT_FALSE(loaded) << c.spec.rate;
      EXPECT_EQ(loaded.error().message, c.error);
    } else {
      ASSERT_TRUE(loaded) << loaded.error().message;
      // Going from 1000 Hz to 48000 Hz multiplies the length by 48, so 4000 frames become 192000.
      EXPECT_EQ(loaded.value().length, 4000u * 48);
    }
  }
  // In a list, the refused rate fails only its own file: good.wav still loads, and the dialog
  // names one.wav. Each line is the path, then the message in brackets, then ". \n".
  testing::DialogCapture dialogs;
  write_bytes(dir / "one.wav", testing::wav_bytes({1, 1, 1, 16}, std::vector<std::int64_t>(4000, 0)));
  write_bytes(dir / "good.wav", testing::wav_bytes({1, 1, 48000, 16}, {1, 2, 3}));
  auto samples = load_pool_samples({dir / "one.wav", dir / "good.wav"}, 48000.0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0]->length, 3u);
  EXPECT_EQ(dialogs.shown().at(0).text, "👉 " + (dir / "one.wav").string() + " (Unsupported sample rate: 1 Hz). \n");
}

// Neighbouring samples near ±3e38 summed during filtering would pass the float range, so every
// output frame is checked to be finite. 400 frames at 8000 Hz become 2400 at 48000 Hz.
TEST(WavBranch, FloatDataAtTheTypesLimitResamplesToFiniteFrames) {
  TempFolder dir;
  std::vector<std::int64_t> raw;
  for (int i = 0; i < 400; ++i) raw.push_back(testing::float_bits(i % 2 ? 3.0e38f : -3.0e38f));
  write_bytes(dir / "loud.wav", testing::wav_bytes({3, 1, 8000, 32}, raw));
  auto loaded = load_audio_file(dir / "loud.wav", 48000.0);
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(loaded.value().length, 2400u);
  for (float v : loaded.value().channels[0]) ASSERT_TRUE(std::isfinite(v));
}

// 22050 frames at the header's 22050 Hz double to 44100 at 44100 Hz, so the rate is read from the
// header.
TEST(WavBranch, ResamplesFromTheHeaderRate) {
  TempFolder dir;
  std::vector<std::int64_t> raw(22050, 1000);
  write_bytes(dir / "half.wav", testing::wav_bytes({1, 1, 22050, 16}, raw));
  auto loaded = load_audio_file(dir / "half.wav", 44100.0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.value().length, 44100u);
  EXPECT_EQ(loaded.value().sample_rate, 44100.0);
}

// truncated.wav declares 1000 data bytes but holds 200, so reading fails. x.ogg is refused by its
// extension, and noextension gives an empty format name. Lines are joined by a blank line and only
// the last ends with a single newline.
TEST(PoolSamples, BadFilesGiveTheirErrorLinesInOneDialog) {
  TempFolder dir;
  std::vector<std::int64_t> raw(100, 1000);
  write_bytes(dir / "truncated.wav", testing::wav_bytes({1, 1, 48000, 16}, raw, 1000));
  write_bytes(dir / "x.ogg", "OggS");
  write_bytes(dir / "noextension", "data");
  write_bytes(dir / "empty.wav", "");
  write_bytes(dir / "text.flac", "this is not audio at all, just some words");
  write_bytes(dir / "good.wav", testing::wav_bytes({1, 1, 48000, 16}, raw));
  testing::DialogCapture dialogs;
  auto samples = load_pool_samples({dir / "truncated.wav", dir / "x.ogg", dir / "noextension", dir / "good.wav"},
                                   48000.0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0]->length, 100u);
  auto shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, kIncompatible);
  EXPECT_EQ(shown[0].text, "👉 " + (dir / "truncated.wav").string() + " (failed to fill whole buffer). \n\n" +
                               "👉 " + (dir / "x.ogg").string() + " (Unsupported file format: ogg). \n\n" +
                               "👉 " + (dir / "noextension").string() + " (Unsupported file format: ). \n");

  // Files the decoder cannot make sense of.
  auto empty = load_audio_file(dir / "empty.wav", 48000.0);
  ASSERT_FALSE(empty);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(empty.error().message.rfind("Error probing audio file: ", 0), 0u) << empty.error().message;
  auto text = load_audio_file(dir / "text.flac", 48000.0);
  ASSERT_FALSE(text);
  EXPECT_FALSE(text.error().message.empty());
}

// 2,000,000 frames at a ratio of 48000 would need 96e9 floats, about 384 GB, so the test runs only
// where physical memory is smaller. good.wav is already at the target rate and keeps its 3 frames.
TEST(PoolSamples, FileNeedingMoreMemoryThanThereIsFailsAlone) {
  // 1 kHz to 48 MHz asks for 2,000,000 frames to become 96,000,000,000.
  const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
  if (physical >= 96e9 * sizeof(float)) GTEST_SKIP() << "this machine could hold it";
  TempFolder dir;
  write_bytes(dir / "slow.wav", testing::wav_bytes({1, 1, 1000, 16}, std::vector<std::int64_t>(2000000, 0)));
  write_bytes(dir / "good.wav", testing::wav_bytes({1, 1, 48000000, 16}, {1, 2, 3}));
  testing::DialogCapture dialogs;
  auto samples = load_pool_samples({dir / "slow.wav", dir / "good.wav"}, 48000000.0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0]->length, 3u);
  EXPECT_EQ(dialogs.shown().at(0).text,
            "👉 " + (dir / "slow.wav").string() + " (Not enough memory for 96000000000 frames). \n");
}

// Seven failures list f0 to f4 and then a count of the remaining two. The 24-character tail is the
// last line's ". \n", a newline and "...and 2 more errors".
TEST(PoolSamples, MoreThanFiveFailuresAreCounted) {
  TempFolder dir;
  std::vector<fs::path> paths;
  for (int i = 0; i < 7; ++i) {
    paths.push_back(dir / ("f" + std::to_string(i) + ".ogg"));
    write_bytes(paths.back(), "x");
  }
  testing::DialogCapture dialogs;
  auto samples = load_pool_samples(paths, 48000.0);
  // The default grain's 99601 frames at 44100 Hz become 108409 at 48000 Hz.
  ASSERT_EQ(samples.size(), 1u);  // the default grain
  EXPECT_EQ(samples[0]->length, 108409u);
  auto text = dialogs.shown().at(0).text;
  EXPECT_NE(text.find("f4.ogg"), std::string::npos);
  EXPECT_EQ(text.find("f5.ogg"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 24), ". \n\n...and 2 more errors");

  // With exactly five failures, every one is listed and no count line is added.
  paths.resize(5);
  testing::DialogCapture five;
  (void)load_pool_samples(paths, 48000.0);
  EXPECT_EQ(five.shown().at(0).text.find("more errors"), std::string::npos);
}

// Both a missing file and a folder named like a WAV produce one log entry each and no dialog. The
// grain is returned unresampled at 44100 Hz, and an empty list also gets it.
TEST(PoolSamples, MissingPathsAreOnlyLogged) {
  TempFolder dir;
  fs::create_directory(dir / "folder.wav");
  testing::DialogCapture dialogs;
  testing::LogCapture logs;
  auto samples = load_pool_samples({dir / "missing.wav", dir / "folder.wav"}, 44100.0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0]->length, 99601u);  // the default grain at its own rate
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(logs.for_target(kTarget).size(), 2u);
  EXPECT_TRUE(logs.contains(kTarget, "Pool file not found, skipping: " + (dir / "missing.wav").string()));

  auto none = load_pool_samples({}, 48000.0);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0]->length, 108409u);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(PoolSamples, UnreadableFileMakesTheAccessTitle) {
  // Where permissions are not enforced, the locked file would load, so the test is skipped.
  if (!platform::file_permissions_apply()) GTEST_SKIP() << "root reads every file; run as an unprivileged user";
  TempFolder dir;
  write_bytes(dir / "locked.wav", testing::wav_bytes({1, 1, 48000, 16}, {1, 2, 3}));
  // One access failure sets the title for the whole dialog, even though x.ogg failed for its
  // format.
  fs::permissions(dir / "locked.wav", fs::perms::none);
  write_bytes(dir / "x.ogg", "x");
  testing::DialogCapture dialogs;
  (void)load_pool_samples({dir / "x.ogg", dir / "locked.wav"}, 48000.0);
  auto shown = dialogs.shown().at(0);
  EXPECT_EQ(shown.title, "The system blocked access to these files. Check the folder's permissions.");
  EXPECT_NE(shown.text.find("locked.wav (Permission denied (os error 13))"), std::string::npos);
  EXPECT_NE(shown.text.find("x.ogg"), std::string::npos);
}

// The bool picks between the two titles; EACCES and EPERM count as access denied, ENOENT does not.
TEST(PoolSamples, FailureReportTitles) {
  EXPECT_EQ(failure_report({"a. \n"}, false).title, kIncompatible);
  EXPECT_EQ(failure_report({"a. \n"}, true).title,
            "The system blocked access to these files. Check the folder's permissions.");
  EXPECT_TRUE(os_audio_error(EACCES).access_denied);
  EXPECT_TRUE(os_audio_error(EPERM).access_denied);
  EXPECT_FALSE(os_audio_error(ENOENT).access_denied);
}

// The embedded grain is mono, 24-bit, 44100 Hz and 99601 frames; 99601 × 48000 / 44100 =
// 108409.36, which gives 108409 frames.
TEST(DefaultGrain, EmbeddedFileHasTheExpectedForm) {
  auto wav = default_grain_wav();
  EXPECT_EQ(wav.size(), 298848u);
  auto reader = WavReader::open(wav);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader.value().header().channels, 1);
  EXPECT_EQ(reader.value().header().sample_rate, 44100u);
  EXPECT_EQ(reader.value().header().bits_per_sample, 24);
  EXPECT_EQ(reader.value().read_int_samples().value().size(), 99601u);

  auto grain = load_default_grain(48000.0);
  ASSERT_EQ(grain.size(), 1u);
  EXPECT_EQ(grain[0]->length, 108409u);
  EXPECT_EQ(grain[0]->sample_rate, 48000.0);
  EXPECT_GT(peak(*grain[0]), 0.5f);
  EXPECT_LE(peak(*grain[0]), 1.0f);
}

// Bytes the reader refuses give the 1024-frame silent sample at 44100 Hz, which is not resampled
// to the requested 48000 Hz.
TEST(DefaultGrain, UnreadableDataFallsBackToSilence) {
  testing::LogCapture logs;
  std::string not_wav = "RIFX....";
  auto grain = load_grain_from_wav({reinterpret_cast<const std::uint8_t*>(not_wav.data()), not_wav.size()}, 48000.0);
  ASSERT_EQ(grain.size(), 1u);
  EXPECT_EQ(grain[0]->length, 1024u);
  EXPECT_EQ(grain[0]->sample_rate, 44100.0);
  EXPECT_TRUE(logs.contains(kTarget, "Failed to create default grain reader: "));

  // Declaring 90 data bytes over 9 written makes the header valid but the sample read fail, which
  // is the second logged path.
  std::string truncated = testing::wav_bytes({1, 1, 44100, 24}, {1, 2, 3}, 90);
  grain = load_grain_from_wav({reinterpret_cast<const std::uint8_t*>(truncated.data()), truncated.size()}, 48000.0);
  EXPECT_EQ(grain[0]->length, 1024u);
  EXPECT_TRUE(logs.contains(kTarget, "Failed to read default grain samples: "));
}

TEST(SampleFrames, SmallSteps) {
  // The frame pairs average to 0.5 and 0.5, and the unpaired 7 is dropped; clamping maps values
  // above 1 to 1, below -1 to -1, and NaN or infinity to 0.
  EXPECT_EQ(downmix_to_mono(std::vector<float>{1, 0, 0.5f, 0.5f, 7}), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(clamp_samples(std::vector<float>{2, -3, 0.5f, std::nanf(""), std::numeric_limits<float>::infinity()}),
            (std::vector<float>{1, -1, 0.5f, 0, 0}));
  auto silent = silent_sample();
  EXPECT_EQ(silent.length, 1024u);
  EXPECT_EQ(silent.sample_rate, 44100.0);
  EXPECT_EQ(silent.channels.at(0), std::vector<float>(1024, 0.0f));
}

}  // namespace
}  // namespace morvane
