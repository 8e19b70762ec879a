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
#include "utilities/result.hpp"

#include <span>
#include <vector>

namespace morvane {

// Rates within 1 Hz of each other give a copy of the frames.
Result<std::vector<float>> resample_mono(std::span<const float> frames, double from_rate, double to_rate);

}  // namespace morvane
