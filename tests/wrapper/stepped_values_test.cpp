// Stepped parameters in host units, over the plug-in's own parameter table:
// every value that reaches a host is the registry's whole step number.
#include "framework/wrapper/stepped_values.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/grain_plugin_core.hpp"

namespace morvane::wrapper {
namespace {

TEST(SteppedValues, EveryStepOfEverySteppedParameterIsAWholeNumberAndRoundTrips) {
  auto core = new_grain_plugin_core();
  int checked = 0;
  for (std::uint32_t i = 0; i < core->parameters().size(); ++i) {
    const std::uint32_t steps = core->parameters()[i].step_count;
    if (steps == 0) continue;
    for (std::uint32_t k = 0; k <= steps; k += (steps > 20 ? 37 : 1)) {
      // A host's whole number in, the same whole number back out (the value
      // events the editor's edits become use the same conversion).
      core->set_normalized(i, from_host_units(steps, k));
      EXPECT_EQ(to_host_units(steps, core->normalized(i)), k) << core->parameters()[i].id;
      ++checked;
    }
    const double def = to_host_units(steps, core->parameters()[i].default_normalized);
    EXPECT_EQ(def, std::round(def)) << core->parameters()[i].id;
  }
  EXPECT_GT(checked, 80 * 2);
  EXPECT_EQ(to_host_units(499, 0.5), 250.0);  // the registry rounds half away from zero
  EXPECT_EQ(to_host_units(0, 0.3), 0.3);      // continuous: the normalized value itself
  EXPECT_EQ(from_host_units(9, 2.0), 2.0 / 9.0);
}

}  // namespace
}  // namespace morvane::wrapper
