#pragma once
// One decoded audio file: mono 32-bit float frames at the engine's rate.
// Never changed once built; shared by the wave cache, the engine's voice
// factories and every voice that plays it.
#include <cstdint>
#include <memory>
#include <vector>

namespace morvane {

struct DecodedSample {
  std::vector<std::vector<float>> channels;  // always exactly one channel
  double sample_rate = 48000.0;              // Hz
  std::uint64_t length = 0;                  // frames of channels[0]; 0 gives silent grains
};

using DecodedSampleHandle = std::shared_ptr<const DecodedSample>;

}  // namespace morvane
