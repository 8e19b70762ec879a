#pragma once
// Envelope phase shapes 1 to 10; any other number behaves as Linear.
#include <array>
#include <cstdint>
#include <string_view>

namespace morvane {

using CurveShape = std::uint8_t;

inline constexpr CurveShape curve_shape_min = 1;
inline constexpr CurveShape curve_shape_max = 10;

// Display names of shapes 1..10, index = shape - 1.
inline constexpr std::array<std::string_view, 10> curve_shape_names = {
    "Linear", "S-Curve 1", "S-Curve 2", "S-Curve 3", "S-Curve 4",
    "Up Arc", "Cubed",     "Squared",   "Square Root", "Down Arc"};

// The shape's value at x in [0, 1] (0 at x = 0, 1 at x = 1), in 64-bit
// float. Numbers outside 1..10 act as Linear.
double curve_shape(double x, CurveShape shape);

}  // namespace morvane
