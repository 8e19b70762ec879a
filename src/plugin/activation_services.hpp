#pragma once
// What activation needs from the sample-pool services, in one place.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "utilities/audio_loading/decoded_sample.hpp"

namespace morvane::activation {

// Decoded samples of the paths at the rate; never empty (the embedded
// default grain when nothing loads).
std::vector<DecodedSampleHandle> load_samples(const std::vector<std::filesystem::path>& paths,
                                              double sample_rate);
// The eight custom grids of an existing quantization file.
std::array<std::vector<std::int32_t>, 8> custom_grids(const std::filesystem::path& path);
// The crash-log hook, installed once per process by the caller's guard.
void install_crash_hook();

}  // namespace morvane::activation
