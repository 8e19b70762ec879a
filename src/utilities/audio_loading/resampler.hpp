#pragma once
// Band-limited sinc resampling of a whole mono signal in one pass.
//
// The kernel: 256 taps, cutoff 0.95 of the Nyquist frequency of the lower
// rate, Blackman window (0.42, 0.5, 0.08), tabulated at 256 phases per input
// frame; between table points the kernel is interpolated with the cubic
// through four neighbouring phases. The input is followed by 144 zero frames
// and processed as one chunk; the first floor(256 * ratio / 2) output frames
// are the filter's delay and are dropped; the result has exactly
// round(n * ratio) frames (zero-filled should the chunk's output end early).
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvane {

namespace resampler_shape {
inline constexpr int kSincLength = 256;
inline constexpr int kPhases = 256;   // table points per input frame
inline constexpr int kPadding = 144;  // zero frames after the input
// A kernel built for one output position spans the taps of its four table
// points: 256 taps plus one on either side, rounded up for eight-wide sums.
inline constexpr int kKernelTaps = 264;
// Distinct output phases up to which kernels are built once and reused.
inline constexpr std::int64_t kMaxCachedPhases = 4096;
}  // namespace resampler_shape

// Frames the padded copy of the input holds besides the input's own.
inline constexpr std::size_t kResamplerPaddingFrames =
    2 * resampler_shape::kSincLength + resampler_shape::kPadding + resampler_shape::kKernelTaps;
// The sinc table (in doubles and floats) and the largest kernel cache.
inline constexpr std::size_t kResamplerTableBytes =
    resampler_shape::kPhases * resampler_shape::kSincLength * (sizeof(double) + sizeof(float)) +
    resampler_shape::kMaxCachedPhases * (resampler_shape::kKernelTaps * sizeof(float) + 1);

// Rates within 1 Hz of each other give a copy of the frames.
Result<std::vector<float>> resample_mono(std::span<const float> frames, double from_rate, double to_rate);

}  // namespace morvane
