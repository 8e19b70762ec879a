#pragma once
// The sample the engine plays when no file of the pool loads.
#include "utilities/audio_loading/decoded_sample.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace morvane {

// The embedded grain resampled to `rate`; never fails (a silent sample takes
// its place should the embedded data be unreadable).
std::vector<DecodedSampleHandle> load_default_grain(double rate);

// The same from any WAV bytes taken as a 44.1 kHz grain.
std::vector<DecodedSampleHandle> load_grain_from_wav(std::span<const std::uint8_t> wav, double rate);

}  // namespace morvane
