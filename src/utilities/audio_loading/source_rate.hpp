#pragma once
// The lowest sample rate a file may declare. A file at a few hertz would be
// stretched tens of thousands of times over to reach the engine's rate: a
// few kilobytes would take gigabytes and minutes on the host's thread.
#include "utilities/audio_loading/audio_error.hpp"

#include <cstdint>
#include <optional>

namespace morvane {

inline constexpr std::int64_t kLowestSourceRate = 1000;  // Hz

// "Unsupported sample rate: N Hz" for a rate below the lowest one.
std::optional<AudioError> unsupported_source_rate(std::int64_t rate);

}  // namespace morvane
