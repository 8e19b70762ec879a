// Whatever GrainSettings hold (NaN, infinities, huge values in any field), the
// engine keeps running and its frame stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine_test_support.hpp"

namespace morvane {
namespace {

// Pairs a printable field name with a pointer to that float member, so one loop can overwrite any
// field and label a failure with the field it touched.
struct FloatField {
  const char* name;
  float GrainSettings::*field;
};

// The float fields the tests poison; a field left out of this list is never tried with a hostile
// value.
const FloatField float_fields[] = {
    {"density", &GrainSettings::density},       {"density_scatter", &GrainSettings::density_scatter},
    {"amp_lo", &GrainSettings::amp_lo},         {"amp_hi", &GrainSettings::amp_hi},
    {"pan_lo", &GrainSettings::pan_lo},         {"pan_hi", &GrainSettings::pan_hi},
    {"distance_lo", &GrainSettings::distance_lo}, {"distance_hi", &GrainSettings::distance_hi},
    {"rate_lo", &GrainSettings::rate_lo},       {"rate_hi", &GrainSettings::rate_hi},
    {"dur_scale_lo", &GrainSettings::dur_scale_lo}, {"dur_scale_hi", &GrainSettings::dur_scale_hi},
    {"play_start_lo", &GrainSettings::play_start_lo}, {"play_start_hi", &GrainSettings::play_start_hi},
    {"attack", &GrainSettings::attack},         {"release", &GrainSettings::release},
    {"source_lo", &GrainSettings::source_lo},   {"source_hi", &GrainSettings::source_hi},
    {"transpose", &GrainSettings::transpose},   {"gain", &GrainSettings::gain},
};

// NaN, both infinities, values near the float maximum of either sign, 1e-38 (below the smallest
// normal float, so subnormal) and zero.
constexpr float hostile_values[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    3e38f,
                                    -3e38f,
                                    1e-38f,
                                    0.0f};

// Builds a fresh engine on each call, so no state carries over between cases, and fixed seeds make
// a failing case replay the same grains.
void expect_finite_render(const GrainSettings& settings, std::size_t channels, const std::string& label) {
  // Two synthesized files, one at the engine's 48000 rate and one at 22050, so grains read files
  // at a matching and a differing rate.
  auto engine = build_sound_engine(48000.0f,
                                   {testing::synth_sample(20000, 48000.0, 1),
                                    testing::synth_sample(3000, 22050.0, 2)},
                                   testing::default_grids(), std::make_shared<VoiceCounter>(0),
                                   channels, testing::fixed_seeds(9));
  // Replaces the whole settings block, including what the builder set, with the hostile copy
  // before the first step.
  engine->settings() = settings;
  for (int i = 0; i < 1500; ++i) {
    // Raises note_trigger on steps 0, 97, 194 and so on and clears it on all others, so triggered
    // grains start throughout the 1500 steps alongside timed ones.
    engine->settings().note_trigger = (i % 97 == 0);
    engine->step();
    // Checks every channel of every frame; ASSERT_TRUE leaves this helper at the first non-finite
    // sample, so each call reports at most one failure.
    for (std::size_t c = 0; c < engine->frame_size(); ++c)
      ASSERT_TRUE(std::isfinite(engine->frame()[c])) << label << " sample " << i << " channel " << c;
  }
}

// Tries each hostile value in each float field alone, starting each time from the normal playing
// settings so only one field is off.
TEST(HostileSettings, EveryFloatFieldWithEveryHostileValue) {
  for (const auto& f : float_fields) {
    for (float v : hostile_values) {
      GrainSettings s = testing::playing_settings();
      // Writes through the member pointer into the chosen field of this copy.
      s.*f.field = v;
      // The label reads like density=inf, naming the field and the value that broke it.
      expect_finite_render(s, 2, std::string(f.name) + "=" + std::to_string(v));
    }
  }
}

TEST(HostileSettings, IntegerFieldsOutOfRange) {
  struct Case {
    const char* label;
    // A captureless lambda converts to this plain function pointer, so one table holds each label
    // with its change.
    void (*apply)(GrainSettings&);
  };
  // Zero and the largest 32-bit value for both unsigned counts, the byte limits for both curve
  // selectors, and both one-sample flags raised together.
  const Case cases[] = {
      {"quant 0", [](GrainSettings& s) { s.quant = 0; }},
      {"quant max", [](GrainSettings& s) { s.quant = 0xFFFFFFFFu; }},
      {"max_voices 0", [](GrainSettings& s) { s.max_voices = 0; }},
      {"max_voices max", [](GrainSettings& s) { s.max_voices = 0xFFFFFFFFu; }},
      {"curves 0/255", [](GrainSettings& s) { s.att_curve = 0; s.rel_curve = 255; }},
      {"all flags", [](GrainSettings& s) { s.transport_stopped = 1; s.reset_voices = 1; }},
  };
  for (const auto& c : cases) {
    GrainSettings s = testing::playing_settings();
    c.apply(s);
    // Three channels here, unlike the two used for single float fields.
    expect_finite_render(s, 3, c.label);
  }
}

// Sets every listed float field to the same hostile value at once, then renders each such block at
// one, two and seven channels.
TEST(HostileSettings, AllFieldsAtOnce) {
  for (float v : hostile_values) {
    GrainSettings s = testing::playing_settings();
    for (const auto& f : float_fields) s.*f.field = v;
    for (std::size_t n : {1u, 2u, 7u}) expect_finite_render(s, n, "all=" + std::to_string(v));
  }
}

}  // namespace
}  // namespace morvane
