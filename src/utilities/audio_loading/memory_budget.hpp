#pragma once
// A file whose resampled frames could never fit in this machine's memory
// fails with a message instead of taking the host down. What counts is all
// that resampling holds at once: the caller's input, the padded copy the
// filter runs over, the output and the filter's tables.
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>

namespace morvane {

// Bytes held at the peak of resampling `input_frames` into `output_frames`
// (saturating instead of overflowing).
std::uint64_t resampling_bytes(std::size_t input_frames, std::size_t output_frames);

// Fails with "Not enough memory for N frames" (N the output frames) when
// resampling would take more than `physical_bytes`.
Status check_memory_for_resampling(std::size_t input_frames, std::size_t output_frames,
                                   std::uint64_t physical_bytes);
// The same against this machine's physical memory.
Status check_memory_for_resampling(std::size_t input_frames, std::size_t output_frames);

}  // namespace morvane
