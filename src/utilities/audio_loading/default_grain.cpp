/*
 * Decodes a WAV taken to be at 44.1 kHz into one shared, resampled mono sample. It falls back to a
 * silent sample when the bytes cannot be read, so callers always get exactly one handle.
 */
#include "utilities/audio_loading/default_grain.hpp"

#include "utilities/audio_loading/default_grain_data.hpp"
#include "utilities/audio_loading/resampler.hpp"
#include "utilities/audio_loading/sample_frames.hpp"
#include "utilities/audio_loading/wav_reader.hpp"
#include "base/logging.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace morvane {

namespace {

constexpr double kGrainRate = 44100.0;

// Wraps one sample as a shared const handle in a one-element vector.
std::vector<DecodedSampleHandle> just(DecodedSample sample) {
  return {std::make_shared<const DecodedSample>(std::move(sample))};
}

}  // namespace

std::vector<DecodedSampleHandle> load_grain_from_wav(std::span<const std::uint8_t> wav, double rate) {
  auto reader = WavReader::open(wav);
  if (!reader) {
    MV_LOG_ERROR("morvane::utilities::audio_loading", "Failed to create default grain reader: {}", reader.error());
    return just(silent_sample());
  }
  auto ints = reader.value().read_int_samples();
  if (!ints) {
    MV_LOG_ERROR("morvane::utilities::audio_loading", "Failed to read default grain samples: {}", ints.error());
    return just(silent_sample());
  }
  // Clamping keeps the ldexp exponent between 1 and 31. With 16 bits the divisor is 32768, so
  // -32768 maps to -1.0.
  const int bits = std::clamp<int>(reader.value().header().bits_per_sample, 2, 32);
  const double divisor = std::ldexp(1.0, bits - 1);
  std::vector<float> frames(ints.value().size());
  std::transform(ints.value().begin(), ints.value().end(), frames.begin(),
                 [&](std::int32_t s) { return static_cast<float>(s / divisor); });

  auto resampled = resample_mono(frames, kGrainRate, rate);
  // If resampling fails, the unresampled frames are used and labelled with `rate`, and a sample is
  // still returned.
  if (!resampled) {
    MV_LOG_ERROR("morvane::utilities::audio_loading", "Failed to resample default grain: {}", resampled.error());
    return just(make_decoded_sample(std::move(frames), rate));
  }
  return just(make_decoded_sample(std::move(resampled).value(), rate));
}

std::vector<DecodedSampleHandle> load_default_grain(double rate) { return load_grain_from_wav(default_grain_wav(), rate); }

}  // namespace morvane
