/*
 * Reads a WAV file whole and parses it with WavReader. For 16/24/32-bit integer or 32-bit float
 * data with one or two channels, it converts the bytes straight to mono floats, resamples them to
 * the requested rate and zeroes non-finite results. A file that cannot be read or parsed, or that
 * has any other layout, goes to the general decoder. A source rate below the lowest one refuses
 * the file. The conversion templates take the sample width and the float flag as template
 * parameters, so each format gets its own loop.
 */
#include "utilities/audio_loading/wav_file.hpp"

#include "platform/whole_file.hpp"
#include "utilities/audio_loading/ffmpeg_decoder.hpp"
#include "utilities/audio_loading/resampler.hpp"
#include "utilities/audio_loading/sample_frames.hpp"
#include "utilities/audio_loading/source_rate.hpp"
#include "utilities/audio_loading/wav_reader.hpp"
#include "utilities/general/file_limits.hpp"

#include <cmath>
#include <cstring>

namespace morvane {

namespace {

// One little-endian sample of `Width` bytes as a float: integers divided by
// `divisor`, floats as they are (NaN and infinities made 0).
template <int Width, bool IsFloat>
float sample_at(const std::uint8_t* p, float divisor) {
  if constexpr (IsFloat) {
    float v;
    std::memcpy(&v, p, 4);
    return std::isfinite(v) ? v : 0.0f;
  } else {
    // The bytes are put together little-endian in the low bits, shifted to the top, then shifted
    // back arithmetically to sign-extend; for example, 24-bit 0xFFFFFF becomes 0xFFFFFF00 and then
    // -1.
    std::uint32_t raw = 0;
    for (int b = 0; b < Width; ++b) raw |= static_cast<std::uint32_t>(p[b]) << (8 * b);
    constexpr unsigned shift = 32 - 8 * Width;
    const auto value = static_cast<std::int32_t>(raw << shift) >> shift;
    // The division runs in double and rounds to float once.
    return static_cast<float>(static_cast<double>(value) / divisor);
  }
}

// Every sample in order; with two channels the pairs are mixed down.
template <int Width, bool IsFloat>
std::vector<float> to_mono(std::span<const std::uint8_t> bytes, int channels, float divisor) {
  // A trailing partial sample is ignored; with two channels and an odd count, the last sample is
  // dropped as well.
  const std::size_t count = bytes.size() / Width;
  const std::uint8_t* p = bytes.data();
  // Any count other than 2 is read as mono; open rejects zero channels, and load_wav_file passes
  // only 1 or 2.
  if (channels == 2) {
    std::vector<float> out(count / 2);
    for (std::size_t i = 0; i < out.size(); ++i, p += 2 * Width)
      out[i] = (sample_at<Width, IsFloat>(p, divisor) + sample_at<Width, IsFloat>(p + Width, divisor)) * 0.5f;
    return out;
  }
  std::vector<float> out(count);
  for (std::size_t i = 0; i < count; ++i, p += Width) out[i] = sample_at<Width, IsFloat>(p, divisor);
  return out;
}

}  // namespace

Result<std::vector<float>> wav16_samples_to_f32(const WavReader& reader, int channels) {
  auto bytes = reader.sample_bytes();
  if (!bytes) return failure(bytes.error());
  return to_mono<2, false>(bytes.value(), channels, 32768.0f);
}

Result<std::vector<float>> wav_samples_to_f32(const WavReader& reader, int channels, float divisor) {
  auto bytes = reader.sample_bytes();
  if (!bytes) return failure(bytes.error());
  // 16-bit data takes wav16_samples_to_f32, so any width other than 24 here is read as 4 bytes.
  if (reader.header().bits_per_sample == 24) return to_mono<3, false>(bytes.value(), channels, divisor);
  return to_mono<4, false>(bytes.value(), channels, divisor);
}

Result<std::vector<float>> wav_float_samples_to_f32(const WavReader& reader, int channels) {
  auto bytes = reader.sample_bytes();
  if (!bytes) return failure(bytes.error());
  return to_mono<4, true>(bytes.value(), channels, 1.0f);
}

AudioResult load_wav_file(const std::filesystem::path& path, double rate) {
  std::vector<float> samples;
  double file_rate = 0.0;
  {
    auto bytes = platform::read_whole_file(path, kWavFileLimit);
    // On a read failure, for example over kWavFileLimit, the general decoder gets only the path.
    if (!bytes) return decode_audio_file(path, rate);
    auto reader = WavReader::open(
        {reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
    if (!reader) return decode_audio_file(path, rate);

    const WavHeader& header = reader.value().header();
    const int channels = header.channels;
    const int bits = header.bits_per_sample;
    const bool integer = header.format == WavSampleFormat::Int;
    // Only these layouts are converted here; for example, 8-bit or 6-channel files go to the
    // decoder.
    const bool ours = channels <= 2 && (integer ? bits == 16 || bits == 24 || bits == 32 : bits == 32);
    if (!ours) return decode_audio_file(path, rate);
    // A refused rate is the file's error; the decoder is not tried.
    if (auto refused = unsupported_source_rate(header.sample_rate)) return *refused;
    Result<std::vector<float>> converted =
        !integer     ? wav_float_samples_to_f32(reader.value(), channels)
        : bits == 16 ? wav16_samples_to_f32(reader.value(), channels)
        : bits == 24 ? wav_samples_to_f32(reader.value(), channels, 8388608.0f)
                     : wav_samples_to_f32(reader.value(), channels, 2147483648.0f);
    // Data shorter than its chunk's declared length fails here as the file's error, with no
    // fallback to the decoder.
    if (!converted) return AudioError{converted.error()};
    samples = std::move(converted).value();
    file_rate = header.sample_rate;
  }
  auto resampled = resample_mono(samples, file_rate, rate);
  if (!resampled) return AudioError{resampled.error()};
  // Float data near the type's limit overflows in the filter's sums; one
  // infinity would silence every grain cut from the file with NaN.
  zero_non_finite(resampled.value());
  return make_decoded_sample(std::move(resampled).value(), rate);
}

}  // namespace morvane
