#pragma once
// The WAV branch of loading: 16/24/32-bit integer and 32-bit float files with
// one or two channels are read by our own reader; anything else goes to the
// general decoder.
#include "utilities/audio_loading/audio_error.hpp"
#include "utilities/audio_loading/wav_reader.hpp"

#include <filesystem>
#include <vector>

namespace morvane {

// The reader's samples as mono floats (two channels mixed down): 16-bit
// divided by 32768, 24/32-bit by `divisor`, float as they are.
Result<std::vector<float>> wav16_samples_to_f32(const WavReader& reader, int channels);
Result<std::vector<float>> wav_samples_to_f32(const WavReader& reader, int channels, float divisor);
Result<std::vector<float>> wav_float_samples_to_f32(const WavReader& reader, int channels);

AudioResult load_wav_file(const std::filesystem::path& path, double rate);

}  // namespace morvane
