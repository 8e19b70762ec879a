/*
 * Stepped values go to host units through IntRange's unnormalize after narrowing to float, and
 * come back by dividing by the step count.
 */
#include "framework/wrapper/stepped_values.hpp"

#include "framework/int_range.hpp"

namespace morvane::wrapper {

double to_host_units(std::uint32_t steps, double normalized) {
  if (steps == 0) return normalized;
  const framework::IntRange index{0, static_cast<std::int32_t>(steps)};
  return index.unnormalize(static_cast<float>(normalized));
}

double from_host_units(std::uint32_t steps, double value) {
  return steps > 0 ? value / steps : value;
}

}  // namespace morvane::wrapper
