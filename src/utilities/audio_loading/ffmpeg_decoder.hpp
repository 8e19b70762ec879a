#pragma once
// The general decoder (ffmpeg): every format the pool takes, and the WAV
// encodings our own reader leaves to it.
#include "utilities/audio_loading/audio_error.hpp"

#include <filesystem>

namespace morvane {

// Decodes the file's default audio stream on the calling thread, mixes it to
// mono, clamps it and resamples it to `rate`.
AudioResult decode_audio_file(const std::filesystem::path& path, double rate);

}  // namespace morvane
