#pragma once
// Ranges, defaults, steps and smoothing shared by the live parameters and
// their snapshot copies. Each decimal is the nearest 32-bit float, stored as
// written (never recomputed).
#include "framework/float_range.hpp"
#include "framework/int_range.hpp"
#include "framework/smoother.hpp"

namespace morvane::param_ranges {

using framework::FloatRange;
using framework::IntRange;

inline constexpr FloatRange density = FloatRange::skewed(0.01f, 700.0f, 0.4f);
inline constexpr FloatRange bar_division = FloatRange::skewed(0.01f, 1200.0f, 0.4f);
inline constexpr FloatRange density_scatter = FloatRange::skewed(0.0f, 20.0f, 0.5f);
inline constexpr FloatRange unit = FloatRange::linear(0.0f, 1.0f);
inline constexpr FloatRange pan = FloatRange::linear(-1.0f, 1.0f);
inline constexpr FloatRange distance = FloatRange::skewed(0.001f, 20.0f, 0.4f);
inline constexpr FloatRange rate = FloatRange::linear(-48.0f, 48.0f);
inline constexpr FloatRange dur_scale = FloatRange::linear(0.01f, 1.0f);
inline constexpr FloatRange dur_scale_range = FloatRange::skewed(0.01f, 1.0f, 1.0f);
inline constexpr FloatRange attack = FloatRange::skewed(0.001f, 1.0f, 0.45f);
inline constexpr FloatRange release = FloatRange::skewed(0.001f, 3.0f, 0.4f);
inline constexpr FloatRange transpose = FloatRange::linear(-24.0f, 24.0f);
// -30 dB to +10 dB; the factor puts -10 dB at the middle of the slider.
inline constexpr FloatRange gain = FloatRange::skewed(0.031622775f, 3.1622777f, 0.28906482f);

inline constexpr IntRange curve{1, 10};
inline constexpr IntRange quant{1, 11};
inline constexpr IntRange left_slot{0, 7};
inline constexpr IntRange right_slot{8, 15};
inline constexpr IntRange max_voices{1, 500};

inline constexpr float default_gain = 0.63095737f;  // -4 dB
inline constexpr float default_source_range = 0.99999f;  // just below 1, not 1.0
inline constexpr float default_distance = 0.001f;
inline constexpr float default_envelope_time = 0.005f;

inline constexpr framework::SmoothingStyle fast_smoothing = framework::SmoothingStyle::linear(0.1f);
inline constexpr framework::SmoothingStyle gain_smoothing = framework::SmoothingStyle::logarithmic(50.0f);

}  // namespace morvane::param_ranges
