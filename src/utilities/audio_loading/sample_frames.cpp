/*
 * Small conversions from float frames to a one-channel DecodedSample: stereo downmix, clamping or
 * zeroing of non-finite values, wrapping with a rate, and a silent fallback.
 */
#include "utilities/audio_loading/sample_frames.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

std::vector<float> downmix_to_mono(std::span<const float> interleaved) {
  // With an odd count, for example 5 values, 2 frames come out and the last value is dropped.
  std::vector<float> mono(interleaved.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (interleaved[2 * i] + interleaved[2 * i + 1]) * 0.5f;
  return mono;
}

std::vector<float> clamp_samples(std::span<const float> frames) {
  std::vector<float> out(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i)
    out[i] = std::isfinite(frames[i]) ? std::clamp(frames[i], -1.0f, 1.0f) : 0.0f;
  return out;
}

void zero_non_finite(std::vector<float>& frames) {
  for (float& v : frames)
    if (!std::isfinite(v)) v = 0.0f;
}

// The sample always has exactly one channel, and its length is the frame count.
DecodedSample make_decoded_sample(std::vector<float> frames, double rate) {
  DecodedSample sample;
  sample.length = frames.size();
  sample.sample_rate = rate;
  sample.channels.push_back(std::move(frames));
  return sample;
}

DecodedSample silent_sample() { return make_decoded_sample(std::vector<float>(1024, 0.0f), 44100.0); }

}  // namespace morvane
