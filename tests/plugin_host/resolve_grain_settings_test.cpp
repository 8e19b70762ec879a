/*
 * Tests how resolve_grain_settings turns parameters, transport and held notes into the engine's
 * GrainSettings. It covers tempo-synced density with a logged fallback when the transport is
 * incomplete, linear morphing between two snapshot groups, quant choice by the side last reached,
 * and morph exclusions that read live values. It also checks source clamping, held-note transpose
 * and play state, and that without an engine only the smoothers advance.
 */
#include "plugin/resolve_grain_settings.hpp"

#include <gtest/gtest.h>

#include "plugin_fixture.hpp"
#include "support/log_capture.hpp"

namespace morvane {
namespace {

using testing::set_now;
using testing::transport;

// Initializing in the constructor guarantees an engine, so resolve can return a reference to the
// settings it just wrote.
struct Resolve : ::testing::Test {
  Resolve() : plugin(new_grain_plugin()), g(*plugin->params) { initialize(*plugin, 2, 48000.0f); }
  const GrainSettings& resolve(const wrapper::Transport& t) {
    resolve_grain_settings(*plugin, t);
    return plugin->engine->settings();
  }
  // Turns morphing on, picks the two snapshot slots and sets the morph position with its smoother
  // already arrived.
  void morph_between(std::size_t left, std::size_t right, float t) {
    g.mrpen.set_plain_value(true);
    g.snapl.set_plain_value(static_cast<std::int32_t>(left));
    g.snapr.set_plain_value(static_cast<std::int32_t>(right));
    set_now(g.pmorph, t);
  }
  std::unique_ptr<GrainPlugin> plugin;
  GrainParams& g;
};

TEST_F(Resolve, MissingTransportFallsBackTo4Over4At120AndIsLoggedOncePerGap) {
  morvane::testing::LogCapture logs;
  g.denstg.set_plain_value(true);
  set_now(g.bardiv, 4.0f);
  wrapper::Transport no_tempo = transport(90, 3, 4);
  no_tempo.tempo.reset();
  // The fallback is 4/4 at 120 BPM, where a bar lasts 2 s, so 4 divisions per bar give a density
  // of 2.0. A thousand calls with the same gap produce one log record.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(resolve(no_tempo).density, 2.0f);
  wrapper::Transport no_numerator = transport(90, 3, 4);
  no_numerator.numerator.reset();
  // Each change in what is missing starts a new gap and logs again. A complete transport ends the
  // gap, so the later tempo gap logs a third record.
  resolve(no_numerator);  // still missing, another value: a new gap
  for (int i = 0; i < 10; ++i) resolve(transport(90, 3, 4));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(resolve(no_tempo).density, 2.0f);
  const auto records = logs.for_target("morvane");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].message, "Could not get transport information: Failed to get tempo.");
  EXPECT_EQ(records[0].level, spdlog::level::err);
  // Its source location is printed (an empty one shows as "[:]").
  EXPECT_NE(records[0].file.find("resolve_grain_settings.cpp"), std::string::npos) << records[0].file;
  EXPECT_EQ(records[1].message, "Could not get transport information: Failed to get sig_numerator.");
  EXPECT_EQ(records[2].message, "Could not get transport information: Failed to get tempo.");
}

TEST_F(Resolve, TempoSyncedDensity) {
  g.denstg.set_plain_value(true);
  struct Case {
    double tempo;
    int num, den;
    float bar_division, density;
  };
  // Density is divisions per bar divided by bar length. At 90 BPM in 6/8 a bar is three quarter
  // beats, or 2 s, so 3 divisions give 1.5. At 60 BPM in 3/4 a bar is 3 s, so 1 division gives
  // 1/3. Tempo 0 gives 0.
  for (const Case& c : {Case{90, 6, 8, 3.0f, 1.5f}, Case{60, 3, 4, 1.0f, 0.33333334f}, Case{0, 4, 4, 4.0f, 0.0f}}) {
    set_now(g.bardiv, c.bar_division);
    EXPECT_EQ(resolve(transport(c.tempo, c.num, c.den)).density, c.density) << c.tempo;
  }
  g.denstg.set_plain_value(false);
  set_now(g.densty, 7.5f);
  EXPECT_EQ(resolve(transport(60, 3, 4)).density, 7.5f);
}

TEST_F(Resolve, MorphBlendsTwoSnapshots) {
  SnapshotGroup& l = *g.snapshot_groups[2];
  SnapshotGroup& r = *g.snapshot_groups[9];
  l.dens.set_plain_value(1.0f);
  r.dens.set_plain_value(5.0f);
  l.atcv.set_plain_value(1);
  r.atcv.set_plain_value(10);
  morph_between(2, 9, 0.25f);
  const auto t = transport(120, 4, 4);
  // Density blends linearly: 1 + 0.25 × (5 − 1) = 2.
  EXPECT_EQ(resolve(t).density, 2.0f);
  morph_between(2, 9, 0.5f);
  // Integer quantities blend and then round. 1 + 0.5 × 9 = 5.5 gives 6, and 1 + 0.3 × 9 = 3.7
  // gives 4.
  EXPECT_EQ(resolve(t).att_curve, 6);  // 5.5 rounds away from zero
  morph_between(2, 9, 0.3f);
  EXPECT_EQ(resolve(t).att_curve, 4);
  morph_between(2, 9, 0.0f);
  EXPECT_EQ(resolve(t).density, 1.0f);
}

TEST_F(Resolve, PitchQuantFollowsTheSideTheMorphLastTouched) {
  g.snapshot_groups[0]->qnt.set_plain_value(2);
  g.snapshot_groups[8]->qnt.set_plain_value(3);
  const auto t = transport(120, 4, 4);
  // The steps run in order. Quant switches to the right snapshot only when the position reaches
  // 1.0, stays there at 0.5, and returns to the left snapshot only back at 0.0.
  const std::pair<float, std::uint32_t> steps[] = {{0.0f, 2}, {0.99f, 2}, {1.0f, 3}, {0.5f, 3}, {0.0f, 2}};
  for (auto [position, quant] : steps) {
    morph_between(0, 8, position);
    EXPECT_EQ(resolve(t).quant, quant) << position;
  }
}

TEST_F(Resolve, AnExcludedQuantityFollowsItsLiveValueUnsmoothed) {
  *plugin->morph_mask = morph_bits::GAIN;
  g.snapshot_groups[0]->gain.set_plain_value(1.0f);
  g.snapshot_groups[8]->gain.set_plain_value(1.0f);
  g.gain.set_plain_value(2.0f);
  g.gain.update_smoother(48000.0f, false);  // gliding towards 2.0 over 50 ms
  morph_between(0, 8, 0.5f);
  EXPECT_EQ(resolve(transport(120, 4, 4)).gain, 2.0f);
}

TEST_F(Resolve, RangesClampsAndTheHeldNote) {
  const auto t = transport(120, 4, 4);
  set_now(g.source, 1.0f);
  set_now(g.srcrng, 0.2f);
  const GrainSettings& s = resolve(t);
  // Source 1.0 is clamped to 0.99999. s refers to the engine's settings, so the later reads of
  // s.play see each new resolve.
  EXPECT_EQ(s.source_lo, 0.99999f);
  EXPECT_EQ(s.source_hi, 0.99999f);  // toggle off: hi is lo
  g.srcon.set_plain_value(true);
  EXPECT_EQ(resolve(t).source_hi, 0.2f);

  set_now(g.transp, 1.5f);
  EXPECT_EQ(resolve(t).transpose, 1.5f);
  EXPECT_EQ(s.play, 0);
  push_held_note(plugin->held_notes, 72);
  // Transpose adds the top held note minus 60: 1.5 + 12 = 13.5, and for note 0, 1.5 − 60 = −58.5.
  // A held note sets play to 1, and turning on off forces 0.
  EXPECT_EQ(resolve(t).transpose, 13.5f);
  EXPECT_EQ(s.play, 1);
  push_held_note(plugin->held_notes, 0);
  EXPECT_EQ(resolve(t).transpose, -58.5f);
  g.on.set_plain_value(false);
  EXPECT_EQ(resolve(t).play, 0);
}

TEST(ResolveWithoutEngine, AdvancesTheSmoothersAndWritesNothing) {
  auto plugin = new_grain_plugin();
  GrainParams& g = *plugin->params;
  g.gain.set_plain_value(2.0f);
  g.gain.update_smoother(48000.0f, false);
  // Each next() call advances the smoother. A different value after the resolve shows that resolve
  // advanced it too, even with no engine.
  const float before = g.gain.smoother().next();
  resolve_grain_settings(*plugin, transport(120, 4, 4));
  EXPECT_NE(g.gain.smoother().next(), before);
  EXPECT_EQ(plugin->engine, nullptr);
}

}  // namespace
}  // namespace morvane
