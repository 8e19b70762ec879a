/*
 * Tests the two-handle range slider: which part a pointer x picks, how drags and clicks turn into
 * parameter gestures, what gets painted, and the numeric-entry bounds. The fixture drives
 * range_slider_input one PointerInput per frame, sharing a RangeSliderMemory across frames, so a
 * press, its drags and its release act as one gesture. host.log records each begin, set and end
 * the tracker receives; in the assertions, set values appear to two decimals.
 */
#include <gtest/gtest.h>

#include "ui/widgets/range_slider.hpp"
#include "widget_driver.hpp"

namespace morvane {
namespace {

using namespace testing;
using ui::DragMode;
using ui::PointerInput;
using Calls = std::vector<std::string>;

// Left, top, right, bottom: 160 points wide, so a value v sits at x = 100 + 160 * v. For example,
// 0.25 gives 140 and 0.75 gives 220.
const ui::Rect kTrack{100.0f, 0.0f, 260.0f, 30.0f};

// Checks pick_range_handle. The first argument is x, then the two handle positions, then their
// signed distance.
TEST(PickRangeHandle, Table) {
  struct Case {
    float x, xa, xb;
    DragMode expected;
  } cases[] = {
      // Handles 100 points apart: the outer 5 points of the span grab a handle.
      {133, 130, 230, DragMode::Low},  {134.9f, 130, 230, DragMode::Low},  {135, 130, 230, DragMode::Span},
      {150, 130, 230, DragMode::Span}, {225, 130, 230, DragMode::Span},    {225.1f, 130, 230, DragMode::High},
      {228, 130, 230, DragMode::High}, {120, 130, 230, DragMode::Low},     {240, 130, 230, DragMode::High},
      // 10 apart: inside is always the span; outside the nearer handle.
      {151, 150, 160, DragMode::Span}, {159, 150, 160, DragMode::Span},    {149, 150, 160, DragMode::Low},
      {161, 150, 160, DragMode::High},
      // Together: within 5 points of them the span, else a handle.
      {150, 150, 150, DragMode::Span}, {145.5f, 150, 150, DragMode::Span}, {145, 150, 150, DragMode::Low},
      {155, 150, 150, DragMode::High},
      // Range handle left of the value handle.
      {155, 160, 150, DragMode::Span}, {148, 160, 150, DragMode::Low},     {165, 160, 150, DragMode::High},
  };
  // The last argument is derived from the pair, for example 230 - 130 = 100, or 150 - 160 = -10
  // for the crossed rows.
  for (const auto& c : cases)
    EXPECT_EQ(ui::pick_range_handle(c.x, c.xa, c.xb, c.xb - c.xa), c.expected) << c.x << " " << c.xa << " " << c.xb;
}

// Gives each test the value "amp" at 0.25 and the range "amprng" at 0.75, with the toggle on by
// default. Each test can change the toggle before it sends frames.
struct RangeFixture : ::testing::Test {
  ParamHost host;
  ui::SliderParam amp{"amp", host.params.amp};
  ui::SliderParam amprng{"amprng", host.params.amprng};
  ui::RangeSliderMemory memory;
  bool toggle = true;

  void SetUp() override {
    host.params.amp.set_plain_value(0.25f);     // x 140
    host.params.amprng.set_plain_value(0.75f);  // x 220
  }
  // Every frame passes the toggle under the id "mrpen", together with the same memory and tracker.
  void frames(std::initializer_list<PointerInput> in) {
    for (const auto& i : in)
      ui::range_slider_input({amp, amprng, std::string("mrpen"), toggle}, kTrack, i, memory, host.tracker, kWidgetId);
  }
};

// A press at 142 is nearest the value handle at 140. The drag to 180 gives (180 - 100) / 160 =
// 0.5. The drag to 250 would give 0.9375 but stops at amprng's 0.75. Before the value gesture,
// "mrpen" is set to 0 in its own gesture.
TEST_F(RangeFixture, DraggingTheValueHandleStopsAtTheRangeHandle) {
  frames({press_at(142.0f)});
  EXPECT_TRUE(host.log.empty());  // a press alone moves nothing
  frames({drag_to(180.0f, 38.0f, true), drag_to(250.0f, 70.0f), release_after_drag_at(250.0f)});
  EXPECT_EQ(host.log, (Calls{"begin mrpen", "set mrpen 0", "end mrpen", "begin amp", "set amp 0.5", "set amp 0.75",
                             "end amp"}));
}

// The press at 218 grabs the range handle at 220. The drag to 200 gives 0.625, logged as 0.63. The
// drag to 105 would give about 0.03 but stops at amp's 0.25.
TEST_F(RangeFixture, DraggingTheRangeHandleStopsAtTheValueHandle) {
  frames({press_at(218.0f), drag_to(200.0f, -18.0f, true), drag_to(105.0f, -95.0f), release_after_drag_at(105.0f)});
  EXPECT_EQ(host.log, (Calls{"begin mrpen", "set mrpen 0", "end mrpen", "begin amprng", "set amprng 0.63",
                             "set amprng 0.25", "end amprng"}));
}

// The press at 180 lies inside the span. A 20-point drag is 20 / 160 = 0.125 for both values, so
// they read 0.38 and 0.88. At 300 and then 320 the range is pinned at 1.0 and the value keeps the
// 0.5 width. Both gestures open together and close together.
TEST_F(RangeFixture, TheSpanKeepsItsWidthAndStopsAtTheEnds) {
  frames({press_at(180.0f), drag_to(200.0f, 20.0f, true)});
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.38f);
  EXPECT_FLOAT_EQ(host.params.amprng.value(), 0.88f);
  frames({drag_to(300.0f, 100.0f), drag_to(320.0f, 20.0f), release_after_drag_at(320.0f)});
  EXPECT_FLOAT_EQ(host.params.amp.value(), 0.5f);
  EXPECT_FLOAT_EQ(host.params.amprng.value(), 1.0f);
  EXPECT_EQ(Calls(host.log.begin(), host.log.begin() + 5),
            (Calls{"begin mrpen", "set mrpen 0", "end mrpen", "begin amp", "begin amprng"}));
  EXPECT_EQ(Calls(host.log.end() - 2, host.log.end()), (Calls{"end amp", "end amprng"}));
}

// With no press in memory, each frame picks its target again from x. At 141 the value handle is
// picked, giving (141 - 100) / 160 ≈ 0.26, but both gestures are opened. At 219 the range handle
// is picked, giving 0.74.
TEST_F(RangeFixture, WithoutAPressEveryFramePicksAnewAndBothGesturesOpen) {
  frames({drag_to(141.0f, 1.0f, true)});  // near the value handle
  EXPECT_EQ(host.log, (Calls{"begin mrpen", "set mrpen 0", "end mrpen", "begin amp", "begin amprng", "set amp 0.26"}));
  frames({drag_to(219.0f, 78.0f), release_after_drag_at(219.0f)});  // near the range handle now
  EXPECT_EQ(Calls(host.log.begin() + 6, host.log.end()), (Calls{"set amprng 0.74", "end amp", "end amprng"}));
}

// With the toggle off, a press still sets nothing. A click sets amp directly, to (200 - 100) / 160
// ≈ 0.63, with no begin or end. A drag edits amp alone inside the usual mrpen and amp gestures: 25
// / 160 ≈ 0.16.
TEST_F(RangeFixture, ToggleOffEditsTheValueAloneOnClick) {
  toggle = false;
  frames({press_at(200.0f)});
  EXPECT_TRUE(host.log.empty());
  frames({click_at(200.0f)});
  EXPECT_EQ(host.log, (Calls{"set amp 0.63"}));
  host.log.clear();
  frames({press_at(120.0f), drag_to(125.0f, 5.0f, true), release_after_drag_at(125.0f)});
  EXPECT_EQ(host.log, (Calls{"begin mrpen", "set mrpen 0", "end mrpen", "begin amp", "set amp 0.16", "end amp"}));
}

// A Ctrl-click or a double-click sets each parameter to 1 in its own gesture, amp first, whatever
// the toggle. A double-click needs no position at all.
TEST_F(RangeFixture, CtrlClickAndDoubleClickResetBothEvenWithTheToggleOff) {
  const Calls reset{"begin amp", "set amp 1", "end amp", "begin amprng", "set amprng 1", "end amprng"};
  for (const bool on : {true, false}) {
    toggle = on;
    host.log.clear();
    frames({with(click_at(150.0f), {.ctrl = true, .shift = false})});
    EXPECT_EQ(host.log, reset) << on;
    host.log.clear();
    PointerInput dbl;
    dbl.double_clicked = true;
    frames({dbl});
    EXPECT_EQ(host.log, reset) << on;
  }
}

// A Shift-click gives the same single set as a plain click.
TEST_F(RangeFixture, ShiftHasNoEffect) {
  toggle = false;
  frames({with(click_at(200.0f), {.ctrl = false, .shift = true})});
  EXPECT_EQ(host.log, (Calls{"set amp 0.63"}));
}

// A span drag leaves both gestures open. The first end_open_gestures call closes each of them
// once; the second call logs nothing more.
TEST_F(RangeFixture, GesturesLeftOpenAreEndedOnce) {
  const ui::RangeSliderInputs inputs{amp, amprng, std::string("mrpen"), true};
  frames({press_at(180.0f), drag_to(185.0f, 5.0f, true)});
  const std::size_t before = host.log.size();
  ui::end_open_gestures(inputs, memory, host.tracker, kWidgetId);
  EXPECT_EQ(Calls(host.log.begin() + before, host.log.end()), (Calls{"end amp", "end amprng"}));
  ui::end_open_gestures(inputs, memory, host.tracker, kWidgetId);
  EXPECT_EQ(host.log.size(), before + 2);
}

// With amp at 0.75 (x 220) and amprng at 0.25 (x 140), the handles are crossed. The middle op is
// one 2-point line at the midpoint, (140 + 220) / 2 = 180. Hovering at 183 lights 175..185 and
// brings the list to five ops.
TEST(RangeSliderPaint, CrossedHandlesShowOneLineAtTheMidpoint) {
  const auto colours = ui::kParameterRowColours;
  const ui::PaintList list = ui::paint_range_slider(kTrack, 0.75f, 0.25f, true, {}, {}, colours);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1], ui::PaintOp(ui::Line{{180.0f, 0.0f}, {180.0f, 30.0f}, 2.0f, colours.fill}));
  const ui::PaintList hovered = ui::paint_range_slider(kTrack, 0.75f, 0.25f, true, hover_at(183.0f), {}, colours);
  ASSERT_EQ(hovered.size(), 5u);
  EXPECT_EQ(hovered[2], ui::PaintOp(ui::FillRect{{175.0f, 0.0f, 185.0f, 30.0f}, ui::kSpanHighlight}));
}

// At rest, five ops are drawn in order: the track, the span from 140 to 220, a 5-point handle just
// inside each end, then the outline. A hover inside the span replaces op 4 with the lit span. A
// memory in High mode instead lights the high handle in slot 4, even though the pointer is at 0.
TEST(RangeSliderPaint, SpanHandlesAndTheGrabbedPartLit) {
  const auto colours = ui::kParameterRowColours;
  const ui::PaintList idle = ui::paint_range_slider(kTrack, 0.25f, 0.75f, true, {}, {}, colours);
  EXPECT_EQ(idle, (ui::PaintList{ui::FillRect{kTrack, colours.track},
                                 ui::FillRect{{140.0f, 0.0f, 220.0f, 30.0f}, colours.fill},
                                 ui::FillRect{{140.0f, 0.0f, 145.0f, 30.0f}, ui::kHandleColour},
                                 ui::FillRect{{215.0f, 0.0f, 220.0f, 30.0f}, ui::kHandleColour},
                                 ui::StrokeRect{kTrack, 1.0f, colours.outline}}));
  const ui::PaintList over_span = ui::paint_range_slider(kTrack, 0.25f, 0.75f, true, hover_at(180.0f), {}, colours);
  EXPECT_EQ(over_span[4], ui::PaintOp(ui::FillRect{{140.0f, 0.0f, 220.0f, 30.0f}, ui::kSpanHighlight}));
  ui::RangeSliderMemory high;
  high.drag_mode = DragMode::High;
  const ui::PaintList dragging = ui::paint_range_slider(kTrack, 0.25f, 0.75f, true, drag_to(0.0f, 1.0f), high, colours);
  EXPECT_EQ(dragging[4], ui::PaintOp(ui::FillRect{{215.0f, 0.0f, 220.0f, 30.0f}, ui::kHandleHighlight}));
}

TEST(RangeEntries, KindsAndBounds) {
  GrainParams p;
  p.source.set_plain_value(0.5f);
  p.srcrng.set_plain_value(0.75f);
  const ui::SliderParam source("source", p.source), srcrng("srcrng", p.srcrng);
  const ui::RangeSliderInputs inputs{source, srcrng, std::string("mrpen"), true};

  const ui::RangeEntries files = ui::range_entries(inputs, 12);
  const auto& high = std::get<ui::IndexEntry>(files.high.kind);
  const auto& low = std::get<ui::IndexEntry>(files.low.kind);
  EXPECT_EQ(files.high.param.id(), "srcrng");
  EXPECT_EQ(high.min, std::optional<std::uint64_t>(7));
  EXPECT_EQ(high.max, std::optional<std::uint64_t>(12));
  EXPECT_EQ(low.min, std::optional<std::uint64_t>(1));
  EXPECT_EQ(low.max, std::optional<std::uint64_t>(10));
  EXPECT_EQ(ui::readout_text(files.high), "10 / 12");
  EXPECT_EQ(std::get<ui::IndexEntry>(ui::range_entries(inputs, 0).high.kind).max, std::optional<std::uint64_t>(1));

  const ui::RangeEntries floats = ui::range_entries(inputs, std::nullopt);
  EXPECT_FLOAT_EQ(std::get<ui::HighEntry>(floats.high.kind).bound, 0.5f);
  EXPECT_FLOAT_EQ(std::get<ui::LowEntry>(floats.low.kind).bound, 0.75f);
  EXPECT_EQ(floats.low.param.id(), "source");

  EXPECT_FLOAT_EQ(ui::range_entries_top(30.0f, 13.7f, 0.0f), 1.3125f);
}

}  // namespace
}  // namespace morvane
