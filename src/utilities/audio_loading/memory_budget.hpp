#pragma once
// A file whose decoded or resampled frames could never fit in this machine's
// memory fails with a message instead of taking the host down.
#include "utilities/result.hpp"

#include <cstddef>

namespace morvane {

Status check_memory_for_frames(std::size_t frames);

}  // namespace morvane
