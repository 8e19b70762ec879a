#pragma once
// Parameter values in the units hosts see. A stepped parameter is the whole
// number 0..steps that its normalized value stands for, found with the
// registry's own rounding, so host and plug-in never disagree on a step;
// a continuous one (0 steps) is its normalized value.
#include <cstdint>

namespace morvane::wrapper {

double to_host_units(std::uint32_t steps, double normalized);
// A value or a modulation amount in host units as normalized units
// (unclamped: the registry brings values into range).
double from_host_units(std::uint32_t steps, double value);

}  // namespace morvane::wrapper
