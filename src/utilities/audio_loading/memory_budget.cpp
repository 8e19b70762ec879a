/*
 * Estimates the peak bytes resampling holds, using saturating arithmetic so huge frame counts
 * clamp to the largest value instead of wrapping, and compares that with physical memory. When the
 * platform reports no memory figure, the check passes.
 */
#include "utilities/audio_loading/memory_budget.hpp"

#include "platform/physical_memory.hpp"
#include "utilities/audio_loading/resampler.hpp"

#include <limits>
#include <string>

namespace morvane {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t add(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }
std::uint64_t times(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

}  // namespace

// Input counts twice, as the caller's buffer and its padded copy: 1000 frames in and 2000 out give
// 4000 floats, plus the padding frames, times sizeof(float), plus the table bytes.
std::uint64_t resampling_bytes(std::size_t input_frames, std::size_t output_frames) {
  // The caller's input, the padded input, the output: all 32-bit floats.
  std::uint64_t floats = add(times(input_frames, 2), output_frames);
  floats = add(floats, kResamplerPaddingFrames);
  return add(times(floats, sizeof(float)), kResamplerTableBytes);
}

Status check_memory_for_resampling(std::size_t input_frames, std::size_t output_frames,
                                   std::uint64_t physical_bytes) {
  if (resampling_bytes(input_frames, output_frames) <= physical_bytes) return success();
  return failure("Not enough memory for " + std::to_string(output_frames) + " frames");
}

Status check_memory_for_resampling(std::size_t input_frames, std::size_t output_frames) {
  const auto physical = platform::physical_memory_bytes();
  if (!physical) return success();
  return check_memory_for_resampling(input_frames, output_frames, *physical);
}

}  // namespace morvane
