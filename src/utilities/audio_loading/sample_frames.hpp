#pragma once
// Small steps between decoded samples and a DecodedSample.
#include "utilities/audio_loading/decoded_sample.hpp"

#include <span>
#include <vector>

namespace morvane {

// (left + right) * 0.5 per pair; a last unpaired value is dropped.
std::vector<float> downmix_to_mono(std::span<const float> interleaved);

// Each value clamped to [-1, 1]; NaN and infinities become 0 (one such value
// would otherwise poison every grain cut from the file).
std::vector<float> clamp_samples(std::span<const float> frames);

// Replaces NaN and infinities with 0 in place.
void zero_non_finite(std::vector<float>& frames);

DecodedSample make_decoded_sample(std::vector<float> frames, double rate);

// 1024 zero frames at 44,100 Hz.
DecodedSample silent_sample();

}  // namespace morvane
