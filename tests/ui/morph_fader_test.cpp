/*
 * Tests the morph between two snapshot slots. apply_snapshot_morph writes the morphed keys to the
 * live parameters as plain sets. morph_fader_row_update runs it each frame, but only when the
 * fader moved and morphing is on. The fader and switch functions turn clicks and drags into host
 * gestures. The Morph fixture uses SnapshotFixture's params, tracker and call marks, fills slots 1
 * and 10, makes them the left and right sides, and switches morphing on.
 */
#include "ui/morph_fader/morph_fader.hpp"

#include "ui/morph_fader/morph_fader_exclusions.hpp"
#include "ui/settings/applied_settings.hpp"
#include "ui/snapshot_fixture.hpp"
#include "ui/snapshot_manager/snapshot_manager.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
using testing::fill_slot;
using testing::gesture;

// The fader is 200 wide, from x 100 to 300 and y 40 to 70. The value and look tests derive their
// numbers from it.
const Rect kFader{100, 40, 300, 70};

// A plain value as the live parameter takes it (its range and step).
float through(const framework::FloatParameter& live, float plain) {
  // The round trip through normalized gives an expectation the same range clamp and step rounding
  // as the written value.
  return live.preview_plain(live.preview_normalized(plain));
}

class Morph : public ::testing::Test, protected testing::SnapshotFixture {
 protected:
  GrainParams& p = *params;
  Morph() {
    fill_slot(p, 1, 0);
    fill_slot(p, 10, 20);
    p.snapl.set_plain_value(1);
    p.snapr.set_plain_value(10);
    p.mrpen.set_plain_value(true);
  }
  void set_curves_and_quant(std::int32_t left_curve, std::int32_t right_curve, std::int32_t left_q,
                            std::int32_t right_q) {
    p.snapshot_groups[1]->atcv.set_plain_value(left_curve);
    p.snapshot_groups[10]->atcv.set_plain_value(right_curve);
    p.snapshot_groups[1]->qnt.set_plain_value(left_q);
    p.snapshot_groups[10]->qnt.set_plain_value(right_q);
  }
  // Moves the slider as the host would and runs the row's frame step.
  void frame_at(float t, const MorphExclusions& exclusions = {}) {
    p.pmorph.set_plain_value(t);
    morph_fader_row_update(p, tracker, last, exclusions);
  }
  float last = 0.0f;
};

TEST_F(Morph, EndsWriteEachSideAndTheMiddleBlendsInWriteOrderWithoutGestures) {
  set_curves_and_quant(2, 5, 3, 9);
  auto from = mark();
  p.pmorph.set_plain_value(0.5f);
  apply_snapshot_morph(p, tracker, std::nullopt, std::nullopt, {});
  auto calls = since(from);
  // At t 0.5 every key is written once, with no begin or end around the sets.
  ASSERT_EQ(calls.size(), morph_key_count);
  const char* order[] = {"densty", "bardiv", "densca", "amp",    "amprng", "pan",    "panrng", "distnc",
                         "disrng", "rate",   "ratrng", "dursca", "dursmx", "pstart", "psrng",  "attack",
                         "releas", "source", "srcrng", "transp", "attcur", "relcur", "quant",  "gain"};
  for (std::size_t i = 0; i < morph_key_count; ++i)
    EXPECT_EQ(calls[i].rfind(std::string("set ") + order[i] + " ", 0), 0u) << calls[i];
  // Integer keys round the blend: 2 and 5 give 3.5, which becomes 4.
  EXPECT_EQ(p.attcur.value(), 4);  // 2 and 5 at 0.5: 3.5, away from zero
  const float a = p.snapshot_groups[1]->pan.value(), b = p.snapshot_groups[10]->pan.value();
  // Index 5 is pan: the linear blend of the two sides' plain values, normalized by the live
  // parameter.
  EXPECT_EQ(calls[5], fmt::format("set pan {}", p.pan.preview_normalized(a + (b - a) * 0.5f)));

  frame_at(1.0f);
  EXPECT_EQ(p.attcur.value(), 5);
  EXPECT_EQ(p.quant.value(), 9);
  EXPECT_EQ(p.densca.value(), through(p.densca, p.snapshot_groups[10]->dnsc.value()));
  frame_at(0.0f);
  EXPECT_EQ(p.attcur.value(), 2);
  EXPECT_EQ(p.quant.value(), 3);
  EXPECT_EQ(p.densca.value(), through(p.densca, p.snapshot_groups[1]->dnsc.value()));
}

TEST_F(Morph, PitchQuantFollowsTheSideReachedLast) {
  set_curves_and_quant(5, 5, 2, 7);
  p.quant_latch->store(false);
  struct Step {
    float t;
    std::int32_t quant;
  } steps[] = {{0.1f, 2}, {0.6f, 2}, {0.99f, 2}, {1.0f, 7}, {0.5f, 7}, {0.02f, 7}, {0.0f, 2}, {0.7f, 2}};
  for (const auto& s : steps) {
    frame_at(s.t);
    EXPECT_EQ(p.quant.value(), s.quant) << "t = " << s.t;
  }
}

TEST_F(Morph, AnExcludedKeyKeepsItsValueAndAnExcludedQuantFreezesTheLatch) {
  set_curves_and_quant(5, 5, 2, 7);
  p.quant_latch->store(false);
  p.amp.set_plain_value(0.42f);
  p.quant.set_plain_value(11);
  const MorphExclusions excluded = {"amp", "quant"};
  auto from = mark();
  // Reaching 1.0 with quant excluded neither writes quant nor flips the latch, and amp keeps 0.42;
  // every other key is still written.
  frame_at(1.0f, excluded);
  EXPECT_FALSE(p.quant_latch->load());
  EXPECT_EQ(p.quant.value(), 11);
  EXPECT_EQ(p.amp.value(), 0.42f);
  EXPECT_EQ(since(from).size(), morph_key_count - 2);
  // Back in: the latch moves again.
  frame_at(0.5f);
  // With no exclusions the latch is still false, which gives the left side's 2; only the next
  // reach of 1.0 sets the latch.
  EXPECT_EQ(p.quant.value(), 2);
  frame_at(1.0f);
  EXPECT_TRUE(p.quant_latch->load());
}

TEST_F(Morph, OnlyMovesBeyondTheThresholdMorphAndOnlyWhileEnabled) {
  struct Case {
    float last, t;
    bool enabled, morphs;
  } cases[] = {{0.5f, 0.5f, true, false},
               {0.50005f, 0.5f, true, false},
               {0.4998f, 0.5f, true, true},
               {0.2f, 0.5f, false, false},
               {0.5f, 0.5f, false, false}};
  // Moves of 0 and 0.00005 are below the threshold and 0.0002 is above it. With morphing off
  // nothing is written, however far the fader moves.
  for (const auto& c : cases) {
    p.mrpen.set_plain_value(c.enabled);
    last = c.last;
    auto from = mark();
    frame_at(c.t);
    EXPECT_EQ(!since(from).empty(), c.morphs) << c.last << " -> " << c.t;
    EXPECT_EQ(last, c.t);  // followed either way
  }
}

TEST_F(Morph, AnEmptySideWritesNothing) {
  // With flld off, slot 10 counts as empty, so a morph with it on either side writes nothing. Slot
  // 16 with no other side writes nothing either.
  p.snapshot_groups[10]->flld.set_plain_value(false);
  auto from = mark();
  frame_at(0.7f);
  apply_snapshot_morph(p, tracker, 1, 10, {});
  apply_snapshot_morph(p, tracker, 16, std::nullopt, {});
  EXPECT_TRUE(since(from).empty());
}

TEST(MorphExclusionsText, ParsesArraysOfStringsAndNothingElse) {
  struct Case {
    const char* text;
    MorphExclusions keys;
  } cases[] = {{R"(["amp","gain"])", {"amp", "gain"}},
               {R"( [ "pan" , "pan" ] )", {"pan"}},
               {"[]", {}},
               {"", {}},
               {R"(["amp", 3])", {}},
               {R"({"amp":1})", {}},
               {R"(["amp"] x)", {}}};
  // Duplicates collapse and whitespace is allowed. Empty text, a non-string element, an object or
  // trailing text each give the empty set.
  for (const auto& c : cases) EXPECT_EQ(morph_exclusions_from_json(c.text), c.keys) << c.text;
  // The output is sorted, so pan and gain come out as gain, pan.
  EXPECT_EQ(morph_exclusions_json({"pan", "gain"}), R"(["gain","pan"])");
  EXPECT_EQ(morph_exclusions_json({}), "[]");
}

// A preset load or a project restore changes `morphex` behind the editor's
// back; the morph must use the new set on its next run.
TEST_F(Morph, ExclusionsFollowTheMorphexTextWhenItChanges) {
  MorphExclusionsWatch watch;
  EXPECT_TRUE(watch.current(p).empty());
  // The persisted field is a JSON string that holds the array text, so the array is quoted twice.
  p.restore_persisted_fields({{"morphex", R"("[\"amp\"]")"}});
  EXPECT_EQ(watch.current(p), MorphExclusions{"amp"});
  p.amp.set_plain_value(0.42f);
  p.pmorph.set_plain_value(0.3f);
  apply_snapshot_morph(p, tracker, std::nullopt, std::nullopt, watch.current(p));
  EXPECT_EQ(p.amp.value(), 0.42f);

  p.restore_persisted_fields({{"morphex", R"("[]")"}});
  p.pmorph.set_plain_value(0.0f);
  apply_snapshot_morph(p, tracker, std::nullopt, std::nullopt, watch.current(p));
  // At t 0 with amp back in, amp takes slot 1's value as the live parameter stores it.
  EXPECT_EQ(p.amp.value(), through(p.amp, p.snapshot_groups[1]->amp.value()));
}

TEST_F(Morph, FaderValuesSnapToHundredthsAndClampAtTheEnds) {
  struct Case {
    float x, value;
  } cases[] = {{50, 0.0f}, {100, 0.0f}, {191.2f, 0.46f}, {200, 0.5f}, {299, 1.0f}, {300, 1.0f}, {420, 1.0f}};
  // On the 200 wide fader, x 191.2 gives 91.2 / 200 = 0.456, which snaps to 0.46. x 299 gives
  // 0.995, which snaps to 1.0. Any x left of 100 or right of 300 clamps.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(fader_value_at(p, kFader, c.x), c.value) << c.x;
}

TEST_F(Morph, ADragBeginsTheGestureAndSwitchesMorphOnAndItsEndEndsIt) {
  p.mrpen.set_plain_value(false);
  MorphFader fader;
  auto from = mark();
  // The first input starts a drag at x 150, value 0.25. The pmorph begin comes first, then a whole
  // mrpen gesture turning morphing on, and only then the first set.
  EXPECT_TRUE(morph_fader_input(p, tracker, fader, true, kFader, {true, true, false, 150.0f}));
  EXPECT_TRUE(morph_fader_input(p, tracker, fader, true, kFader, {false, true, false, 250.0f}));
  EXPECT_FALSE(morph_fader_input(p, tracker, fader, true, kFader, {false, false, true, std::nullopt}));
  std::vector<std::string> expected = {"begin pmorph"};
  testing::append(expected, gesture("mrpen", 1.0f));
  expected.push_back(fmt::format("set pmorph {}", 0.25f));
  expected.push_back(fmt::format("set pmorph {}", 0.75f));
  expected.push_back("end pmorph");
  EXPECT_EQ(since(from), expected);
  EXPECT_TRUE(p.mrpen.value());
  EXPECT_FALSE(fader.gesture_open);
}

TEST_F(Morph, AClickMovesTheFaderWithoutAGestureAndLeavesMorphEnabledAlone) {
  p.mrpen.set_plain_value(false);
  MorphFader fader;
  auto from = mark();
  // A click at 290 sets 0.95 alone, with no begin or end, and leaves mrpen unchanged.
  EXPECT_TRUE(morph_fader_input(p, tracker, fader, true, kFader, {false, false, false, 290.0f}));
  EXPECT_EQ(since(from), std::vector<std::string>{fmt::format("set pmorph {}", 0.95f)});
  EXPECT_FALSE(p.mrpen.value());
}

TEST_F(Morph, AGestureLeftOpenEndsWhenTheDragIsGoneOrTheWindowCloses) {
  MorphFader fader;
  morph_fader_input(p, tracker, fader, false, kFader, {true, true, false, 150.0f});
  auto from = mark();
  // An open gesture that meets an empty input is ended, even though no stop was reported.
  morph_fader_input(p, tracker, fader, false, kFader, {});  // no longer dragged, no stop reported
  EXPECT_EQ(since(from), std::vector<std::string>{"end pmorph"});
  morph_fader_input(p, tracker, fader, false, kFader, {true, true, false, 150.0f});
  from = mark();
  morph_fader_abandon(tracker, fader);
  // The second abandon finds no gesture open and sends nothing.
  morph_fader_abandon(tracker, fader);
  EXPECT_EQ(since(from), std::vector<std::string>{"end pmorph"});
}

TEST_F(Morph, TheSwitchFlipsMorphEnabledWithAGesture) {
  auto from = mark();
  morph_switch_clicked(p, tracker);
  EXPECT_FALSE(p.mrpen.value());
  morph_switch_clicked(p, tracker);
  EXPECT_TRUE(p.mrpen.value());
  auto expected = gesture("mrpen", 0.0f);
  testing::append(expected, gesture("mrpen", 1.0f));
  EXPECT_EQ(since(from), expected);
  // For height 18 the switch is 28.8 by 14.4, that is 1.6 and 0.8 times the height. It is centred
  // on the fader's x 200, with its top at y 95.
  Rect sw = morph_switch_rect(kFader, 18.0f);
  EXPECT_FLOAT_EQ(sw.min.x, 200 - 14.4f);
  EXPECT_FLOAT_EQ(sw.min.y, 95);
  EXPECT_FLOAT_EQ(sw.width(), 28.8f);
  EXPECT_FLOAT_EQ(sw.height(), 14.4f);
}

TEST(MorphFaderLook, DimmedWhileMorphIsOff) {
  auto on = morph_fader_look(kFader, 0.25f, true, true, false);
  // At 0.25 the handle is centred on x 150, 24 wide and 54 tall, reaching 12 past the fader above
  // and below. The track is a 14 tall band through the fader's middle.
  EXPECT_EQ(on.handle, (Rect{138, 28, 162, 82}));
  EXPECT_EQ(on.track, (Rect{100, 48, 300, 62}));
  EXPECT_EQ(on.body_fill, (Color32{215, 210, 202, 255}));
  EXPECT_EQ(on.shadow_fill.a, 30);
  auto dragged = morph_fader_look(kFader, 0.25f, true, true, true);
  // Dragging darkens the body by 20 in each colour channel.
  EXPECT_EQ(dragged.body_fill, (Color32{195, 190, 182, 255}));
  auto off = morph_fader_look(kFader, 0.25f, false, false, false);
  // With morphing off, the fills drop to alpha 80 and the shadow's alpha halves from 30 to 15.
  EXPECT_EQ(off.body_fill, (Color32{61, 60, 58, 80}));
  EXPECT_EQ(off.track_fill, (Color32{6, 5, 5, 80}));
  EXPECT_EQ(off.shadow_fill.a, 15);
  auto knob = morph_switch_look(Rect{0, 0, 30, 14}, 1.0f, true);
  // For a 30 by 14 rect at 1.0, the knob centre sits 7 from the right end. The track radius is
  // half the height, and the knob radius is 1.2 times the track radius.
  EXPECT_EQ(knob.knob_centre.x, 23.0f);
  EXPECT_EQ(knob.track_radius, 7.0f);
  EXPECT_FLOAT_EQ(knob.knob_radius, 8.4f);
}

}  // namespace
}  // namespace morvane::ui
