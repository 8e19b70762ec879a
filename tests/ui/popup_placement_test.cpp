// Where popups and tooltips go: beside their anchor, inside the window,
// never over the anchor while there is room on either side.
#include <gtest/gtest.h>

#include "ui/toolkit/placement.hpp"

namespace morvane::ui {
namespace {

// Every case places into this 840 by 700 window; y grows downward, so "below" an anchor means a
// larger y, as the first case's popup starting at 136 under a button ending at 132 shows.
const ui::Rect kWindow(0, 0, 840, 700);

struct Case {
  const char* what;
  PopupAnchor anchor;
  ui::Point size;
  ui::Rect expected;
  // The height place_popup reports for the chosen side: below high_button that is 700 - 132 - 4 =
  // 564, above name_field it is 630 - 4 = 626.
  float max_height;
};

TEST(PopupPlacement, BesideItsAnchorAndInsideTheWindow) {
  const ui::Rect name_field(351, 630, 611, 662);  // near the bottom, as the preset bar's
  const ui::Rect more_button(743, 630, 775, 662);
  const ui::Rect high_button(100, 100, 132, 132);
  const ui::Rect middle(400, 330, 440, 370);
  // In the pointer cases the third anchor value offsets the popup down and the fourth sideways: at
  // (300, 200) it starts at (312, 216); at x 600 a 370-wide popup would end at 982, so it ends 12
  // left of the pointer, at 588. Both sides of middle hold 330, and that popup goes below, cut to
  // 330. With zero size the popup is a point above name_field, where 626 beats the 34 below.
  const Case cases[] = {
      {"fits below: below, left edges aligned", {high_button, PopupAlign::LeftEdges, 4}, {260, 100},
       {100, 136, 360, 236}, 564},
      {"no room below: above, never over it", {name_field, PopupAlign::LeftEdges, 4}, {260, 120},
       {351, 506, 611, 626}, 626},
      {"right edges aligned, above", {more_button, PopupAlign::RightEdges, 4}, {170, 100}, {605, 526, 775, 626},
       626},
      {"right edges would run off the left: shifted in", {ui::Rect(20, 630, 60, 662), PopupAlign::RightEdges, 4},
       {170, 100}, {0, 526, 170, 626}, 626},
      {"left edges would run off the right: shifted in", {more_button, PopupAlign::LeftEdges, 4}, {260, 100},
       {580, 526, 840, 626}, 626},
      {"too tall for either side: the roomier one, limited", {middle, PopupAlign::LeftEdges, 0}, {100, 500},
       {400, 370, 500, 700}, 330},
      {"size not known yet: the roomier side", {name_field, PopupAlign::LeftEdges, 4}, {0, 0},
       {351, 626, 351, 626}, 626},
      {"beside the pointer", {ui::Rect(300, 200, 300, 200), PopupAlign::BesideRight, 16, 12}, {370, 100},
       {312, 216, 682, 316}, 484},
      {"beside the pointer at the right edge: flipped left", {ui::Rect(600, 200, 600, 200), PopupAlign::BesideRight,
       16, 12}, {370, 100}, {218, 216, 588, 316}, 484},
      {"beside the pointer at the bottom: flipped above", {ui::Rect(600, 650, 600, 650), PopupAlign::BesideRight, 16,
       12}, {370, 100}, {218, 534, 588, 634}, 634},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PopupPlacement p = place_popup(c.anchor, c.size, kWindow);
    EXPECT_FLOAT_EQ(p.rect.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(p.rect.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(p.rect.max.x, c.expected.max.x);
    EXPECT_FLOAT_EQ(p.rect.max.y, c.expected.max.y);
    EXPECT_FLOAT_EQ(p.max_height, c.max_height);
    // A zero-size popup is a bare point, so the containment and overlap checks run only when a
    // height is given.
    if (c.size.y > 0) {
      EXPECT_TRUE(kWindow.contains(p.rect));
      EXPECT_FALSE(p.rect.overlaps(c.anchor.rect));
    }
  }
}

// At the pointer's height neither side holds 600 (below 700 - 366 = 334, above 350 - 16 = 334), so
// a fixed-height popup keeps its full height inside the window.
TEST(PopupPlacement, ContentThatCannotScrollStaysInsideEvenOverItsAnchor) {
  PopupAnchor pointer{ui::Rect(400, 350, 400, 350), PopupAlign::BesideRight, 16, 12};
  pointer.fixed_height = true;
  const PopupPlacement p = place_popup(pointer, {370, 600}, kWindow);
  EXPECT_TRUE(kWindow.contains(p.rect));
  EXPECT_FLOAT_EQ(p.rect.height(), 600);
  // A popup that scrolls is limited to its side instead.
  pointer.fixed_height = false;
  const PopupPlacement limited = place_popup(pointer, {370, 600}, kWindow);
  EXPECT_FLOAT_EQ(limited.rect.height(), limited.max_height);
  EXPECT_TRUE(kWindow.contains(limited.rect));
  EXPECT_FALSE(limited.rect.contains(pointer.rect.min));
}

}  // namespace
}  // namespace morvane::ui
