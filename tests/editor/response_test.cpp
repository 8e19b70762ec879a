// The interaction rules of the editor's widgets, driven by synthetic input.
#include <gtest/gtest.h>

#include "editor/headless.hpp"

namespace morvane::testing {
namespace {

using ui::Response;
using ui::Sense;

// One 50 x 50 area at (100, 100); records its response per frame.
struct Probe {
  WidgetHarness h;
  Sense sense = Sense::ClickAndDrag;
  std::vector<Response> frames;

  Response step(ui::Point pointer, bool primary, bool secondary = false, float dt = 1.0f / 60.0f) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.input.secondary = secondary;
    h.input.dt = dt;
    h.frame([&](ui::Ui& ui) {
      frames.push_back(ui.interact(ui::Rect(100, 100, 150, 150), ui.make_id("probe"), sense));
    });
    return frames.back();
  }
};

TEST(Response, ClickComesOnReleaseOverTheWidget) {
  Probe p;
  p.step({120, 120}, false);
  const Response press = p.step({120, 120}, true);
  EXPECT_FALSE(press.clicked);
  EXPECT_TRUE(press.pointer_down_on);
  ASSERT_TRUE(press.interact_pointer);
  const Response release = p.step({123, 121}, false);  // a small wobble is still a click
  EXPECT_TRUE(release.clicked);
  EXPECT_FALSE(release.double_clicked);
  EXPECT_FALSE(release.drag_started || release.drag_stopped);
}

TEST(Response, ReleaseOutsideIsNoClick) {
  Probe p;
  p.sense = Sense::Click;
  p.step({120, 120}, false);
  p.step({120, 120}, true);
  p.step({200, 200}, true);
  EXPECT_FALSE(p.step({200, 200}, false).clicked);
}

TEST(Response, MovementPastTheThresholdIsADragNotAClick) {
  Probe p;
  p.step({120, 120}, false);
  p.step({120, 120}, true);
  const Response small = p.step({124, 120}, true);
  EXPECT_FALSE(small.drag_started);
  const Response start = p.step({128, 120}, true);
  EXPECT_TRUE(start.drag_started);
  EXPECT_TRUE(start.dragged);
  EXPECT_FLOAT_EQ(start.drag_delta.x, 4.0f);
  const Response more = p.step({128, 110}, true);
  EXPECT_FALSE(more.drag_started);
  EXPECT_FLOAT_EQ(more.drag_delta.y, -10.0f);
  const Response stop = p.step({128, 110}, false);
  EXPECT_TRUE(stop.drag_stopped);
  EXPECT_FALSE(stop.clicked);
}

TEST(Response, ClickOnlyWidgetLosesItsClickWhenDragged) {
  Probe p;
  p.sense = Sense::Click;
  p.step({110, 110}, false);
  p.step({110, 110}, true);
  EXPECT_FALSE(p.step({130, 130}, true).drag_started);
  EXPECT_FALSE(p.step({130, 130}, false).clicked);
}

TEST(Response, LongStillPressBecomesADrag) {
  Probe p;
  p.step({120, 120}, false);
  p.step({120, 120}, true);
  EXPECT_TRUE(p.step({120, 120}, true, false, 0.9f).drag_started);
  EXPECT_TRUE(p.step({120, 120}, false).drag_stopped);
}

// How long a press lasted is measured up to the last frame that saw the
// button down: the input queue hands a press and its release to consecutive
// frames, so a slow release frame (a loaded machine) still clicks, while a
// frame that saw the button held long enough cancels the click.
TEST(Response, PressLengthCountsOnlyFramesThatSawTheButtonHeld) {
  struct Case {
    Sense sense;
    float held_frame_dt;  // 0: no frame between press and release
    float release_dt;
    bool clicks;
  };
  const Case cases[] = {
      {Sense::Click, 0.0f, 2.0f, true},
      {Sense::ClickAndDrag, 0.0f, 2.0f, true},
      {Sense::Click, 0.9f, 1.0f / 60.0f, false},
      {Sense::Click, 0.5f, 2.0f, true},
  };
  for (const Case& c : cases) {
    Probe p;
    p.sense = c.sense;
    p.step({120, 120}, false);
    p.step({120, 120}, true);
    if (c.held_frame_dt > 0.0f) p.step({120, 120}, true, false, c.held_frame_dt);
    const Response release = p.step({120, 120}, false, false, c.release_dt);
    SCOPED_TRACE(::testing::Message() << "held frame " << c.held_frame_dt << " s, release frame "
                                      << c.release_dt << " s");
    EXPECT_EQ(release.clicked, c.clicks);
    EXPECT_FALSE(release.drag_started || release.drag_stopped);
  }
}

TEST(Response, SecondQuickClickIsADoubleClick) {
  Probe p;
  p.step({120, 120}, false);
  p.step({120, 120}, true);
  EXPECT_TRUE(p.step({120, 120}, false).clicked);
  p.step({120, 120}, true);
  const Response second = p.step({120, 120}, false);
  EXPECT_TRUE(second.clicked);
  EXPECT_TRUE(second.double_clicked);
  // Much later: a plain click again.
  p.step({120, 120}, false, false, 1.0f);
  p.step({120, 120}, true);
  EXPECT_FALSE(p.step({120, 120}, false).double_clicked);
}

TEST(Response, SecondaryClick) {
  Probe p;
  p.step({120, 120}, false);
  p.step({120, 120}, false, true);
  const Response r = p.step({120, 120}, false, false);
  EXPECT_TRUE(r.secondary_clicked);
  EXPECT_FALSE(r.clicked);
}

TEST(Response, HoverOnlyAreaNeverClicks) {
  Probe p;
  p.sense = Sense::Hover;
  p.step({120, 120}, false);
  EXPECT_TRUE(p.step({120, 120}, true).hovered);
  EXPECT_FALSE(p.step({120, 120}, false).clicked);
}

TEST(Animation, EasedBoolFollowsTheInjectedClock) {
  WidgetHarness h;
  float value = -1.0f;
  auto step = [&](bool on) {
    h.frame([&](ui::Ui& ui) { value = ui.frame().animate_bool(7, on, 1.0f / 12.0f); });
    return value;
  };
  EXPECT_EQ(step(false), 0.0f);  // first sight: no animation
  // 1/60 s of 1/12 s: linear 0.2, eased 1 - 0.8^3.
  EXPECT_NEAR(step(true), 1.0f - 0.512f, 1e-5f);
  EXPECT_TRUE(h.repaint_requested);
  for (int i = 0; i < 4; ++i) step(true);
  EXPECT_EQ(step(true), 1.0f);
  EXPECT_NEAR(step(false), 0.512f, 1e-5f);
}

}  // namespace
}  // namespace morvane::testing
