// The 438 parameters as each format shows them.
#include <cmath>
#include <set>

#include "plugin_fixture.hpp"

namespace morvane::testing {
namespace {

// Returns a pointer into the caller's vector, so it lives only as long as that vector; null when
// no name matches, and the first match otherwise.
const mvhost::HostParam* by_name(const std::vector<mvhost::HostParam>& params, const std::string& name) {
  for (const auto& p : params) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

TEST_P(BothFormats, ListsAll438ParametersWithStableDistinctIdsAndFlags) {
  auto plugin = create_plugin(GetParam());
  ASSERT_TRUE(plugin);
  const auto params = plugin->params();
  ASSERT_EQ(params.size(), 438u);
  // Spot checks pin the list's order at its first, second, 31st, 37th and last entries.
  EXPECT_EQ(params[0].name, "On/Off");
  EXPECT_EQ(params[1].name, "Density");
  EXPECT_EQ(params[30].name, "Gain");
  EXPECT_EQ(params[36].name, "Morph Enabled");
  EXPECT_EQ(params[437].name, "Max Voices");
  std::set<std::uint32_t> ids;
  int hidden = 0, automatable = 0;
  for (const auto& p : params) {
    ids.insert(p.id);
    // 0xFFFFFFFF is CLAP's invalid id, so no parameter may use it.
    EXPECT_NE(p.id, 0xFFFFFFFFu);
    if (p.hidden) {
      ++hidden;
      EXPECT_TRUE(p.read_only) << p.name;
      EXPECT_FALSE(p.automatable) << p.name;
    }
    if (p.automatable) ++automatable;
  }
  // The set drops duplicates, so 438 entries means every id is distinct.
  EXPECT_EQ(ids.size(), 438u);
  EXPECT_EQ(hidden, 401);  // Morph Enabled and the 400 snapshot parameters
  // 438 - 401 = 37 visible parameters, and hidden ones are never automatable, so exactly one
  // visible parameter is not automatable: Max Voices, checked next.
  EXPECT_EQ(automatable, 36);
  const auto* max_voices = by_name(params, "Max Voices");
  EXPECT_FALSE(max_voices->hidden);
  EXPECT_FALSE(max_voices->automatable);

  // The ids are the same in both formats and for every instance.
  auto other = create_plugin(GetParam() == mvhost::Format::Clap ? mvhost::Format::Vst3 : mvhost::Format::Clap);
  const auto other_params = other->params();
  // Comparing by index also requires both formats to list the parameters in the same order.
  for (std::size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i].id, other_params[i].id);
}

TEST_P(BothFormats, SteppedParametersAndDefaults) {
  auto plugin = create_plugin(GetParam());
  const auto params = plugin->params();
  struct Case {
    const char* name;
    std::uint32_t steps;
    double default_normalized;
  };
  // Defaults are normalized; -1 skips the default checks for Density, and the 63/499 of Max Voices
  // is step 63 of its 499 steps.
  const Case cases[] = {{"On/Off", 1, 1.0},     {"Density", 0, -1},  {"Att Curve", 9, 4.0 / 9},
                        {"Pitch Quant", 10, 0.0}, {"Max Voices", 499, 63.0 / 499},
                        {"Active Snapshot Right", 7, 0.0}};
  for (const Case& c : cases) {
    const auto* p = by_name(params, c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->step_count, c.steps) << c.name;
    EXPECT_EQ(p->stepped, c.steps > 0) << c.name;
    if (c.default_normalized < 0) continue;
    // CLAP reports stepped parameters in steps from 0 to step_count, so the expected default and
    // its tolerance are scaled: Att Curve 4/9 × 9 = 4. VST3 values and continuous CLAP parameters
    // stay in 0..1.
    const double scale = GetParam() == mvhost::Format::Clap && c.steps > 0 ? c.steps : 1.0;
    EXPECT_NEAR(p->default_value, c.default_normalized * scale, 1e-6 * scale) << c.name;
    if (GetParam() == mvhost::Format::Clap) {
      EXPECT_EQ(p->min, 0.0);
      EXPECT_EQ(p->max, c.steps > 0 ? c.steps : 1.0) << c.name;
    }
  }
}

TEST_P(BothFormats, ValueTextsBothWays) {
  auto plugin = create_plugin(GetParam());
  const auto params = plugin->params();
  const bool clap = GetParam() == mvhost::Format::Clap;
  const auto* gain = by_name(params, "Gain");
  const auto* on = by_name(params, "On/Off");
  const auto* quant = by_name(params, "Pitch Quant");
  const auto* pan = by_name(params, "Pan");
  ASSERT_TRUE(gain && on && quant && pan);

  EXPECT_EQ(plugin->value_to_text(gain->id, gain->default_value), "-4.00");
  EXPECT_EQ(plugin->value_to_text(gain->id, 1.0), "10.00");
  // On/Off has one step, so its top is 1.0 in CLAP steps and normalized alike.
  EXPECT_EQ(plugin->value_to_text(on->id, clap ? 1.0 : 1.0), "On");
  EXPECT_EQ(plugin->value_to_text(on->id, 0.0), "Off");
  EXPECT_EQ(plugin->value_to_text(pan->id, 0.5), "0.00");

  // Parsing trims spaces and takes a trailing unit; the result is checked through its text.
  auto minus6 = plugin->text_to_value(gain->id, " -6 dB ");
  ASSERT_TRUE(minus6);
  EXPECT_EQ(plugin->value_to_text(gain->id, *minus6), "-6.00");
  // Only some words turn On/Off on: TRUE gives 1.0, while yes still parses, but to 0.0.
  EXPECT_EQ(plugin->text_to_value(on->id, "TRUE"), 1.0);
  EXPECT_EQ(plugin->text_to_value(on->id, "yes"), 0.0);
  EXPECT_FALSE(plugin->text_to_value(gain->id, "loud").has_value());

  // Pitch Quant shows its mode name, and reads it back to the same value.
  const double major = clap ? 1.0 : 0.1;
  auto text = plugin->value_to_text(quant->id, major);
  ASSERT_TRUE(text);
  EXPECT_NE(*text, "2");
  auto back = plugin->text_to_value(quant->id, *text);
  ASSERT_TRUE(back);
  EXPECT_NEAR(*back, major, 1e-6);

  // An id outside the list yields no text.
  EXPECT_FALSE(plugin->value_to_text(0x7FFFFFF0u, 0.5).has_value());
}

// Stepped parameters reach hosts as whole step numbers (CLAP values, VST3
// plain values), never as a float's approximation of one.
TEST_P(BothFormats, SteppedValuesReachTheHostAsWholeNumbers) {
  RunningPlugin running(GetParam());
  mvhost::HostedPlugin& plugin = *running.plugin;
  const bool clap = GetParam() == mvhost::Format::Clap;
  // A value in the format's units as the whole number a host shows.
  const auto steps_of = [&](std::uint32_t id, double value) {
    // CLAP values are already step numbers; VST3 normalized values go through to_plain, and -1
    // makes a failed conversion fail the checks.
    return clap ? value : plugin.to_plain(id, value).value_or(-1.0);
  };
  const auto params = plugin.params();
  int stepped = 0;
  for (const auto& p : params) {
    if (!p.stepped) continue;
    ++stepped;
    const double def = steps_of(p.id, p.default_value);
    const double now = steps_of(p.id, plugin.param_value(p.id).value_or(-1.0));
    // Each default must sit on a whole step, and a fresh instance's value must equal it.
    EXPECT_EQ(def, std::round(def)) << p.name;
    EXPECT_EQ(now, def) << p.name;
  }
  EXPECT_EQ(stepped, 15 + 16 * 4 + 1);  // the live switches and integers, four per snapshot, Max Voices

  const std::uint32_t max_voices = running.param_id("Max Voices");
  const std::uint32_t att_curve = running.param_id("Att Curve");
  const std::uint32_t snap_left = running.param_id("Active Snapshot Left");
  EXPECT_EQ(steps_of(max_voices, by_name(params, "Max Voices")->default_value), 63.0);
  EXPECT_EQ(steps_of(att_curve, by_name(params, "Att Curve")->default_value), 4.0);
  EXPECT_EQ(steps_of(att_curve, plugin.text_to_value(att_curve, "S-Curve 4").value_or(-1.0)), 4.0);
  EXPECT_EQ(steps_of(snap_left, plugin.text_to_value(snap_left, "+3").value_or(-1.0)), 2.0);
  // Half way: the registry rounds 249.5 steps to 250 (plain value 251), and so do hosts.
  running.run({param_change(0, max_voices, 0.5), param_change(0, att_curve, 0.5)});
  EXPECT_EQ(steps_of(max_voices, plugin.param_value(max_voices).value_or(-1.0)), 250.0);
  EXPECT_EQ(plugin.value_to_text(max_voices, plugin.param_value(max_voices).value_or(-1.0)), "251");
  // Att Curve at 0.5 of 9 steps is 4.5 steps, which rounds up to 5.
  EXPECT_EQ(steps_of(att_curve, plugin.param_value(att_curve).value_or(-1.0)), 5.0);
  if (!clap) {
    // VST3's own conversion of 0.5 agrees with the registry's 250.
    EXPECT_EQ(plugin.to_plain(max_voices, 0.5), 250.0);
  }
}

}  // namespace
}  // namespace morvane::testing
