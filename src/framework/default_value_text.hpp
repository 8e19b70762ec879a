#pragma once
// The framework's own value texts and text reading, used by parameters that
// bring no functions of their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::framework {

// Decimals shown for a step size: the first d of 0..5 with s * 10^d >= 1,
// s being the step rounded to 6 decimals; 0 when none qualifies
// (0.01 -> 2, 0.001 -> 3).
int decimals_for_step(float step);

// A float snapped to its step and shown with the step's decimals, or in its
// shortest plain decimal form without a step.
std::string default_float_text(float value, std::optional<float> step);

// The entered text without the unit suffix (removed repeatedly from the end),
// then read as a float; NaN is refused.
std::optional<float> default_float_reading(std::string_view text, std::string_view unit);

// The entered text without the unit suffix, read as a decimal integer.
std::optional<std::int32_t> default_int_reading(std::string_view text, std::string_view unit);

}  // namespace morvane::framework
