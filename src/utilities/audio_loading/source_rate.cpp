/*
 * Turns a declared source rate below kLowestSourceRate into an AudioError; rates of 1000 Hz and
 * above pass.
 */
#include "utilities/audio_loading/source_rate.hpp"

#include <string>

namespace morvane {

std::optional<AudioError> unsupported_source_rate(std::int64_t rate) {
  if (rate >= kLowestSourceRate) return std::nullopt;
  return AudioError{"Unsupported sample rate: " + std::to_string(rate) + " Hz"};
}

}  // namespace morvane
