/*
 * Drives the value slider through scripted pointer frames against a recording host, then checks
 * the paint lists it draws. Each frame hands one PointerInput to value_slider_input along with the
 * fixture's SliderMemory. That memory carries state from frame to frame, such as an open gesture
 * or where a fine drag started. The host's log records every set, begin and end as text, and each
 * test compares that log or the parameter value afterwards. Paint tests call paint_value_slider
 * directly with a normalized value and need no host.
 */
#include <gtest/gtest.h>

#include "ui/widgets/shift_colour.hpp"
#include "ui/widgets/sliders.hpp"
#include "widget_driver.hpp"

namespace morvane {
namespace {

using namespace testing;
using ui::PointerInput;
using ui::SliderMemory;
using ui::SliderParam;
using Calls = std::vector<std::string>;

// The track spans x 100 to 260, which is 160 points, so a pointer at x lands at (x − 100) / 160:
// 140 gives 0.25 and 180 gives 0.5.
const ui::Rect kTrack{100.0f, 0.0f, 260.0f, 30.0f};

struct SliderFixture : ::testing::Test {
  ParamHost host;
  SliderParam amp{"amp", host.params.amp};
  SliderMemory memory;

  // Every frame names mrpen as the switch a drag turns off. Reusing `memory` lets a gesture opened
  // in one frame be seen and ended in a later one.
  void frame(const SliderParam& p, const PointerInput& in) {
    ui::value_slider_input({p, std::string("mrpen")}, kTrack, in, memory, host.tracker, kWidgetId);
  }
  void frames(const SliderParam& p, std::initializer_list<PointerInput> in) {
    for (const auto& i : in) frame(p, i);
  }
};

TEST_F(SliderFixture, PressSetsTheValueAtOnceWithoutAGesture) {
  // The press at 140 writes 0.25 as a lone set outside any gesture.
  frames(amp, {press_at(140.0f), held_at(140.0f), click_at(140.0f)});
  // The click sends nothing more: the value already sits there.
  EXPECT_EQ(host.log, (Calls{"set amp 0.25"}));
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.25f);
}

TEST_F(SliderFixture, DragSwitchesMorphOffThenOneGesture) {
  // The first drag frame (third argument true) turns mrpen off in its own gesture before opening
  // the amp gesture. 150 maps to 0.3125, logged as 0.31, and 180 maps to 0.5; the release closes
  // the gesture.
  frames(amp, {press_at(140.0f), drag_to(150.0f, 10.0f, true), drag_to(180.0f, 30.0f), release_after_drag_at(180.0f)});
  EXPECT_EQ(host.log, (Calls{"set amp 0.25", "begin mrpen", "set mrpen 0", "end mrpen", "begin amp", "set amp 0.31",
                             "set amp 0.5", "end amp"}));
}

TEST_F(SliderFixture, PressAtOrBeyondTheEndsGivesZeroAndOne) {
  // Positions clamp to the track: 100 is the left end, 300 lies past the right end and gives 1,
  // and -40 lies past the left end and gives 0.
  frame(amp, press_at(100.0f));
  EXPECT_FLOAT_EQ(host.params.amp.normalized_value(), 0.0f);
  frame(amp, press_at(300.0f));
  EXPECT_FLOAT_EQ(host.params.amp.normalized_value(), 1.0f);
  frame(amp, press_at(-40.0f));
  EXPECT_FLOAT_EQ(host.params.amp.normalized_value(), 0.0f);
}

TEST_F(SliderFixture, ShiftDragMovesFifteenHundredthsPerHundredPoints) {
  host.params.amp.set_plain_value(0.2f);
  const ui::Modifiers shift{.ctrl = false, .shift = true};
  // The pointer position does not matter: only its travel.
  frames(amp, {with(press_at(250.0f), shift), with(drag_to(260.0f, 25.0f, true), shift), with(drag_to(0.0f, 25.0f), shift),
               with(drag_to(0.0f, 25.0f), shift), with(drag_to(0.0f, 25.0f), shift)});
  // Four frames each travel 25 points, so 100 points add 0.15 to the 0.2 held at the press, giving
  // 0.35.
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.35f);

  // Past the end the value stays at 1; coming back it moves only once the
  // travel is back inside the range.
  frame(amp, with(drag_to(0.0f, 1000.0f), shift));  // travel 1100: 1.85
  // 0.2 + 1100 × 0.0015 = 1.85, which clamps to 1.
  EXPECT_FLOAT_EQ(host.params.amp.value(), 1.0f);
  const auto before = host.log.size();
  frame(amp, with(drag_to(0.0f, -400.0f), shift));  // travel 700: 1.25
  // At travel 700 the value still maps above 1, so it stays clamped and no call goes out.
  EXPECT_EQ(host.log.size(), before);
  frame(amp, with(drag_to(0.0f, -200.0f), shift));  // travel 500: 0.95
  // At travel 500 the value maps to 0.95, inside the range, so it moves again.
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.95f);
  frame(amp, with(release_after_drag_at(0.0f), shift));
  EXPECT_EQ(host.log.back(), "end amp");
}

TEST_F(SliderFixture, ReleasingShiftJumpsToThePointer) {
  host.params.amp.set_plain_value(0.2f);
  const ui::Modifiers shift{.ctrl = false, .shift = true};
  frames(amp, {with(press_at(250.0f), shift), with(drag_to(260.0f, 100.0f, true), shift)});
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.35f);
  // Without shift the frame goes back to the absolute position: 180 maps to 0.5.
  frame(amp, drag_to(180.0f, -80.0f));
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.5f);
  // Shift again: the fine drag starts afresh from the value now held.
  frame(amp, with(drag_to(190.0f, 10.0f), shift));
  // 0.5 + 10 × 0.0015 = 0.515, which the test expects amp to hold as 0.52.
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.52f);
}

TEST_F(SliderFixture, CtrlSendsTheDefaultInEveryPressedFrame) {
  const ui::Modifiers ctrl{.ctrl = true, .shift = false};
  frames(amp, {with(press_at(140.0f), ctrl), with(held_at(140.0f), ctrl), with(click_at(140.0f), ctrl)});
  // Ctrl writes amp's default of 1 as a plain set in all three pressed frames, even after the
  // value already sits there.
  EXPECT_EQ(host.log, (Calls{"set amp 1", "set amp 1", "set amp 1"}));
}

TEST_F(SliderFixture, DoubleClickSetsTheDefault) {
  host.params.amp.set_plain_value(0.3f);
  PointerInput in = click_at(140.0f);
  // With the interaction cleared, only the double-click flag is left, so the default arrives as
  // one plain set.
  in.interaction.reset();
  in.double_clicked = true;
  frame(amp, in);
  EXPECT_EQ(host.log, (Calls{"set amp 1"}));
}

TEST_F(SliderFixture, AGestureLeftOpenIsEndedOnce) {
  frames(amp, {press_at(140.0f), drag_to(150.0f, 10.0f, true)});
  // This ends the amp gesture the drag opened, from outside a frame; the second call finds nothing
  // open.
  ui::end_open_gesture(amp, memory, host.tracker, kWidgetId);
  EXPECT_EQ(host.log.back(), "end amp");
  const std::size_t ended = host.log.size();
  ui::end_open_gesture(amp, memory, host.tracker, kWidgetId);
  EXPECT_EQ(host.log.size(), ended);
  // A stop the slider never saw begin does not end anything.
  frame(amp, release_after_drag_at(150.0f));
  EXPECT_EQ(host.log.size(), ended);
}

TEST_F(SliderFixture, IntegerSliderComparesWholeValues) {
  const SliderParam quant("quant", host.params.quant);
  // 11 values over 160 points: 100 + 160 x 0.3 previews 4.
  frames(quant, {press_at(148.0f), held_at(150.0f), click_at(150.0f)});
  EXPECT_EQ(host.log, (Calls{fmt::format("set quant {}", host.params.quant.preview_normalized(4))}));
  EXPECT_EQ(host.params.quant.value(), 4);
}

TEST(SliderPaint, NothingAtZeroHandleAtTheRightEndAtOne) {
  const ui::SliderColours colours = ui::kParameterRowColours;
  const ui::PaintList at_zero = ui::paint_value_slider(kTrack, 0.0f, {}, colours);
  // At zero only the track and its outline are drawn, with no fill and no handle.
  EXPECT_EQ(at_zero, (ui::PaintList{ui::FillRect{kTrack, colours.track}, ui::StrokeRect{kTrack, 1.0f, colours.outline}}));

  const ui::PaintList at_one = ui::paint_value_slider(kTrack, 1.0f, {}, colours);
  ASSERT_EQ(at_one.size(), 4u);
  EXPECT_EQ(at_one[1], ui::PaintOp(ui::FillRect{kTrack, colours.fill}));
  // The handle is 5 points wide and ends at the value's x, so at 1 it spans 255 to 260.
  EXPECT_EQ(at_one[2], ui::PaintOp(ui::FillRect{{255.0f, 0.0f, 260.0f, 30.0f}, ui::kHandleColour}));
}

TEST(SliderPaint, HoverNearTheHandleAndDragLightIt) {
  const ui::SliderColours colours = ui::kParameterRowColours;
  const ui::Rect handle{135.0f, 0.0f, 140.0f, 30.0f};
  const auto highlights = [&](const ui::PaintList& list) {
    return std::count(list.begin(), list.end(), ui::PaintOp(ui::FillRect{handle, ui::kHandleHighlight}));
  };
  // Hovering at 136 falls inside the 135 to 140 handle and lights it; 145 falls outside and does
  // not.
  EXPECT_EQ(highlights(ui::paint_value_slider(kTrack, 0.25f, hover_at(136.0f), colours)), 1);
  EXPECT_EQ(highlights(ui::paint_value_slider(kTrack, 0.25f, hover_at(145.0f), colours)), 0);
  PointerInput dragged = drag_to(137.0f, 1.0f);
  const ui::PaintList list = ui::paint_value_slider(kTrack, 0.25f, dragged, colours);
  // A drag lights the handle in two ops. The fill runs from the track's left edge to the value's
  // x, 140, in the dragged colour.
  EXPECT_EQ(highlights(list), 2);
  EXPECT_EQ(list[1], ui::PaintOp(ui::FillRect{{100.0f, 0.0f, 140.0f, 30.0f}, ui::dragged_fill(colours.fill)}));
}

}  // namespace
}  // namespace morvane
