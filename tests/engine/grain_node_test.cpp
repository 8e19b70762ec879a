/*
 * Exercises GrainNode from grain start to mix. It checks how a semitone range widens to grid
 * entries, which grid each quant value reads, how a started grain's ratio, duration and start
 * frame follow from the settings, and what drops and bad slot indices log and draw. It also checks
 * how long voices live in samples and how swap removal reorders the pool. node_with builds nodes
 * with fixed generators, so comparing generator states counts draws. push_tagged skips the start
 * path and marks each voice through rate_ratio, so tags() reads pool order back.
 */
#include "grain_node/grain_node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_test_support.hpp"
#include "support/log_capture.hpp"

namespace morvane {
namespace {

// Logger name under which the node's warnings and errors are captured.
constexpr const char* node_target = "morvane::grain_node";

// The node generator is RandomGenerator(11, 13). Slot k gets RandomGenerator(100 + k, 7) and plays
// sample k at the node's rate.
GrainNode node_with(float rate, std::size_t channels, std::vector<DecodedSampleHandle> samples,
                    QuantGridsHandle grids = testing::default_grids()) {
  GrainNode node(rate, channels, std::move(grids), RandomGenerator(11, 13));
  std::uint64_t seed = 100;
  for (auto& s : samples) node.add_slot(VoiceFactory{RandomGenerator(seed++, 7), s, rate});
  return node;
}

// Settings under which every grain is identical apart from its tag.
GrainSettings steady_settings() {
  GrainSettings s;
  // Equal lo and hi bounds pin amplitude and distance, so those draws give the same value every
  // time.
  s.amp_lo = s.amp_hi = 1.0f;
  s.distance_lo = s.distance_hi = 1.0f;
  s.quant = 1;
  s.max_voices = 500;
  return s;
}

// Pushes a voice whose rate_ratio carries `tag` and whose duration is given.
void push_tagged(GrainNode& node, float tag, float duration) {
  // Pushes straight into the pool, so the node's generator and drop count stay untouched.
  VoiceFactory factory{RandomGenerator(1, 1), testing::constant_sample(10, 0.0f, 48000.0), 48000.0f};
  GrainVoice v = make_voice(factory, steady_settings(), 0.0f, duration, tag, node.channels());
  // Duration and the active flag are set after make_voice returns, so the pushed voice is live
  // with exactly the given duration.
  v.duration = duration;
  v.active = 1;
  node.voices().push(v);
}

std::vector<float> tags(GrainNode& node) {
  std::vector<float> out;
  // slot(i) maps pool position i to its lane, so the tags come back in pool order.
  for (std::size_t i = 0; i < node.voice_count(); ++i) out.push_back(node.voices().lanes().rate_ratio[node.voices().slot(i)]);
  return out;
}

TEST(GridCandidates, WidenTheRateRangeToEnclosingEntries) {
  const QuantGrids grids = default_quant_grids();
  struct Case {
    std::uint32_t quant;
    float lo, hi;
    std::vector<std::int32_t> candidates;
  };
  // Ranges widen outward to the enclosing entries. On quant 2, 5.5 gives 4 and 7, an exact 4 gives
  // only 4, values past the grid clamp to -48 or 48, and a NaN low end with a high end of 1 gives
  // 0 and 4. Reversed 10..2 on quant 3 gives 3.
  const std::vector<Case> cases = {
      {2, 0.0f, 0.0f, {0}},        {2, 5.5f, 5.5f, {4, 7}},           {2, 4.0f, 4.0f, {4}},
      {2, -4.9f, -4.9f, {-5, 0}},  {2, 2.0f, 13.0f, {0, 4, 7, 12, 16}}, {3, 10.0f, 2.0f, {3}},
      {2, -100.0f, -100.0f, {-48}}, {2, 100.0f, 100.0f, {48}},         {4, -30.0f, 30.0f, {0}},
      {2, std::numeric_limits<float>::quiet_NaN(), 1.0f, {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.quant << " " << c.lo << ".." << c.hi);
    const auto& grid = grids.for_quant(c.quant);
    const GridCandidates got = grid_candidates(grid, c.lo, c.hi);
    const std::vector<std::int32_t> picked(grid.begin() + got.first, grid.begin() + got.last + 1);
    EXPECT_EQ(picked, c.candidates);
  }
  const SemitoneGrid custom = {0, 100};
  const GridCandidates c = grid_candidates(custom, 10.0f, 10.0f);
  EXPECT_EQ(c.first, 0u);
  EXPECT_EQ(c.last, 1u);
}

TEST(QuantGridsTest, DefaultsAndCustomReplacement) {
  const QuantGrids d = default_quant_grids();
  EXPECT_EQ(d.lists[0].size(), 25u);
  EXPECT_EQ(d.lists[1][13], 3);
  EXPECT_EQ(d.for_quant(1).front(), -48);
  // Quant 3 reads lists[1], quant 11 reads lists[9], and quant 12 falls back to lists[0]. Lists
  // 2..9 default to a lone 0.
  EXPECT_EQ(&d.for_quant(3), &d.lists[1]);
  EXPECT_EQ(&d.for_quant(11), &d.lists[9]);
  EXPECT_EQ(&d.for_quant(12), &d.lists[0]);
  for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(d.lists[i], SemitoneGrid{0});
  CustomGrids custom;
  custom[0] = {0, 0, 7, 12};
  custom[7] = {-3};
  // custom[i] replaces the list read by quant i + 4, as custom[0] for quant 4 and custom[7] for
  // quant 11 show. lists[0] keeps its default.
  const QuantGrids q = quant_grids_with_custom(custom);
  EXPECT_EQ(q.for_quant(4), (SemitoneGrid{0, 0, 7, 12}));
  EXPECT_EQ(q.for_quant(11), SemitoneGrid{-3});
  EXPECT_EQ(q.lists[0], d.lists[0]);
}

TEST(GrainStart, PitchRatioDurationAndStart) {
  struct Case {
    std::uint32_t quant;
    float rate, transpose;
    float ratio;
    float start_fraction;
    std::uint64_t start_frame;
  };
  // The ratio is exp2((offset + transpose) / 12), and on this one-second file the duration is its
  // inverse. With every custom grid set to {240}, quant 4 asks for 240 semitones, which clamps to
  // 96 for a ratio of 2^8 = 256. At the other end, -48 - 100 = -148 clamps to -96 for a ratio of
  // 1/256.
  const Case cases[] = {
      {1, 3.0f, 0.0f, std::exp2(3.0f / 12.0f), 0.5f, 22050}, {2, 0.0f, 12.0f, 2.0f, 0.0f, 0},
      {2, 4.0f, -4.0f, 1.0f, 1.0f, 44100},  // a start fraction of 1 is the end of the file
      {1, 12.0f, 0.0f, 2.0f, 0.5f, 22050},
      // Offsets beyond 96 semitones are clamped (a custom grid may hold any).
      {4, 0.0f, 0.0f, 256.0f, 0.5f, 22050}, {1, -48.0f, -100.0f, 1.0f / 256.0f, 0.5f, 22050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.quant << " " << c.rate << " " << c.transpose);
    CustomGrids custom;
    for (auto& g : custom) g = {240};
    auto grids = std::make_shared<const QuantGrids>(quant_grids_with_custom(custom));
    GrainNode node = node_with(44100.0f, 2, {testing::constant_sample(44100, 0.0f, 44100.0)}, grids);
    GrainSettings s = steady_settings();
    s.quant = c.quant;
    s.rate_lo = s.rate_hi = c.rate;
    s.transpose = c.transpose;
    s.play_start_lo = s.play_start_hi = c.start_fraction;
    node.add_event_to_play(0, s);
    ASSERT_EQ(node.voice_count(), 1u);
    const VoiceLanes& l = node.voices().lanes();
    const std::size_t lane = node.voices().slot(0);
    EXPECT_FLOAT_EQ(l.rate_ratio[lane], c.ratio);
    EXPECT_FLOAT_EQ(l.duration[lane], 1.0f / c.ratio);
    EXPECT_EQ(l.position[lane], c.start_frame);
  }
}

TEST(GrainStart, NaNDurationBecomesZeroAndTheVoiceEnds) {
  GrainNode node = node_with(48000.0f, 2, {testing::constant_sample(100, 0.1f, 48000.0)});
  GrainSettings s = steady_settings();
  // A NaN transpose makes the ratio NaN and the stored duration 0. The first mix ends the voice
  // and the second removes it.
  s.transpose = std::numeric_limits<float>::quiet_NaN();
  node.add_event_to_play(0, s);
  ASSERT_EQ(node.voice_count(), 1u);
  EXPECT_EQ(node.voices().lanes().duration[node.voices().slot(0)], 0.0f);
  std::vector<float> frame(2);
  node.mix_voices<2>(frame.data());
  node.mix_voices<2>(frame.data());
  EXPECT_EQ(node.voice_count(), 0u);
}

TEST(GrainStart, EmptyGridGivesOffsetZeroWithoutADraw) {
  CustomGrids custom;
  custom[2] = {};
  auto grids = std::make_shared<const QuantGrids>(quant_grids_with_custom(custom));
  GrainNode node = node_with(48000.0f, 2, {testing::constant_sample(100, 0.1f, 48000.0)}, grids);
  RandomGenerator expected = node.rng();
  GrainSettings s = steady_settings();
  // Quant 6 reads custom[2], which was emptied above, so the offset is 0 and the ratio comes from
  // transpose alone.
  s.quant = 6;
  s.transpose = 5.0f;
  node.add_event_to_play(0, s);
  // Only two draws are made; none is spent on the grid offset.
  expected.next_u64();
  expected.next_u64();
  EXPECT_EQ(node.rng().state(), expected.state());
  EXPECT_FLOAT_EQ(node.voices().lanes().rate_ratio[node.voices().slot(0)], std::exp2(5.0f / 12.0f));
}

TEST(GrainStart, VoiceLimitDropsAndWarnsAtFirstAndEveryHundredth) {
  struct Case {
    std::uint32_t max_voices;
    const char* text;
  };
  // Below 500 the message names the max voices limit. From 500 up, the event buffer's limit of 500
  // applies instead.
  const Case cases[] = {{64, "Grain dropped: max voices limit (limit 64), 1 dropped total"},
                        {500, "Grain dropped: event buffer full (limit 500), 1 dropped total"},
                        {900, "Grain dropped: event buffer full (limit 500), 1 dropped total"}};
  for (const auto& c : cases) {
    testing::LogCapture capture;
    GrainNode node = node_with(48000.0f, 2, {testing::constant_sample(100, 0.1f, 48000.0)});
    GrainSettings s = steady_settings();
    s.max_voices = c.max_voices;
    const std::uint32_t limit = std::min(c.max_voices, 500u);
    for (std::uint32_t i = 0; i < limit; ++i) node.add_event_to_play(0, s);
    const auto state = node.rng().state();
    for (int i = 0; i < 200; ++i) node.add_event_to_play(0, s);
    EXPECT_EQ(node.voice_count(), limit);
    EXPECT_EQ(node.dropped_grains(), 200u);
    EXPECT_EQ(node.rng().state(), state);  // drops draw nothing
    const auto records = capture.for_target(node_target);
    ASSERT_EQ(records.size(), 3u);  // totals 1, 100 and 200
    EXPECT_EQ(records[0].message, c.text);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_NE(records[1].message.find(", 100 dropped total"), std::string::npos);
  }
}

TEST(GrainStart, IndexBeyondTheSlotsIsLoggedAndDrawsNothing) {
  testing::LogCapture capture;
  // With no slots, index 0 is out of range: the event is logged at error level, and nothing is
  // drawn or started.
  GrainNode node = node_with(48000.0f, 2, {});
  const auto state = node.rng().state();
  node.add_event_to_play(0, steady_settings());
  EXPECT_EQ(node.voice_count(), 0u);
  EXPECT_EQ(node.rng().state(), state);
  const auto records = capture.for_target(node_target);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "add_event_to_play: unit_index 0 out of bounds (inputs len: 0)");
  EXPECT_EQ(records[0].level, spdlog::level::err);
}

TEST(Mix, VoiceLifetimeInSamples) {
  struct Case {
    float rate, duration;
    int samples;
  };
  // Counts the samples sounded before the active flag clears, per rate and duration; a zero
  // duration still sounds once.
  const Case cases[] = {{44100.0f, 0.01f, 441}, {48000.0f, 0.001f, 49}, {48000.0f, 0.0f, 1},
                        {48000.0f, 0.5f, 24002}, {48000.0f, 2.0f, 95904}};
  for (const auto& c : cases) {
    GrainNode node = node_with(c.rate, 2, {});
    push_tagged(node, 1.0f, c.duration);
    std::vector<float> frame(2);
    int sounded = 0;
    while (node.voices().lanes().active[node.voices().slot(0)] && node.voice_count() == 1) {
      node.mix_voices<2>(frame.data());
      ++sounded;
    }
    EXPECT_EQ(sounded, c.samples) << c.rate << " " << c.duration;
    EXPECT_EQ(node.voice_count(), 1u);  // ended, still counted until the next mix
    node.mix_voices<2>(frame.data());
    EXPECT_EQ(node.voice_count(), 0u);
  }
}

TEST(Mix, SwapRemovalKeepsThePoolOrderDefined) {
  struct Case {
    std::vector<int> ended;  // indices of A, B, C, D that ended before this mix
    std::vector<float> order;
  };
  // An ended voice is replaced by the last voice. Ending B turns A B C D into A D C, ending A
  // gives D B C, and ending D simply drops it. Ending B and D leaves A C.
  const std::vector<Case> cases = {{{}, {1, 2, 3, 4}},     {{1}, {1, 4, 3}}, {{1, 3}, {1, 3}},
                                   {{0}, {4, 2, 3}},       {{3}, {1, 2, 3}}, {{0, 1, 2, 3}, {}}};
  for (const auto& c : cases) {
    GrainNode node = node_with(48000.0f, 2, {});
    for (float tag : {1.0f, 2.0f, 3.0f, 4.0f}) push_tagged(node, tag, 1.0f);
    // Clearing active mimics a voice that ended during an earlier mix.
    for (int i : c.ended) node.voices().lanes().active[node.voices().slot(static_cast<std::size_t>(i))] = 0;
    std::vector<float> frame(2);
    node.mix_voices<2>(frame.data());
    EXPECT_EQ(tags(node), c.order);
  }
}

TEST(Mix, EmptyPoolAndMonoGain) {
  GrainNode empty = node_with(48000.0f, 3, {});
  std::vector<float> frame(3, 9.0f);
  // An empty pool still overwrites the frame with zeros.
  empty.mix_voices<3>(frame.data());
  EXPECT_EQ(frame, (std::vector<float>{0.0f, 0.0f, 0.0f}));

  // With N = 1 the frame is each voice's output times its single gain, 1.
  GrainNode mono = node_with(48000.0f, 1, {testing::constant_sample(1000, 0.5f, 48000.0)});
  // The twin is built with identical seeds, so it starts the same voice; its direct lane render is
  // the reference for the mix.
  GrainNode twin = node_with(48000.0f, 1, {testing::constant_sample(1000, 0.5f, 48000.0)});
  GrainSettings s = steady_settings();
  s.attack = 0.0001f;
  mono.add_event_to_play(0, s);
  twin.add_event_to_play(0, s);
  EXPECT_EQ(mono.voices().pan_gains(0)[0], 1.0f);
  // render writes one value per lane, so the buffer holds lane_capacity entries.
  std::vector<float> out(1), direct(lane_capacity);
  for (int i = 0; i < 300; ++i) {
    mono.mix_voices<1>(out.data());
    twin.voices().render(direct.data(), 1.0f / 48000.0f);
    ASSERT_EQ(out[0], direct[twin.voices().slot(0)]) << i;
  }
  EXPECT_GT(out[0], 0.0f);
}

}  // namespace
}  // namespace morvane
