// Where popups and tooltips go: beside their anchor, inside the window,
// never over the anchor while there is room on either side.
#include <gtest/gtest.h>

#include "ui/toolkit/placement.hpp"

namespace morvane::ui {
namespace {

const ImRect kWindow(0, 0, 840, 700);

struct Case {
  const char* what;
  PopupAnchor anchor;
  ImVec2 size;
  ImRect expected;
  float max_height;
};

TEST(PopupPlacement, BesideItsAnchorAndInsideTheWindow) {
  const ImRect name_field(351, 630, 611, 662);  // near the bottom, as the preset bar's
  const ImRect more_button(743, 630, 775, 662);
  const ImRect high_button(100, 100, 132, 132);
  const ImRect middle(400, 330, 440, 370);
  const Case cases[] = {
      {"fits below: below, left edges aligned", {high_button, PopupAlign::LeftEdges, 4}, {260, 100},
       {100, 136, 360, 236}, 564},
      {"no room below: above, never over it", {name_field, PopupAlign::LeftEdges, 4}, {260, 120},
       {351, 506, 611, 626}, 626},
      {"right edges aligned, above", {more_button, PopupAlign::RightEdges, 4}, {170, 100}, {605, 526, 775, 626},
       626},
      {"right edges would run off the left: shifted in", {ImRect(20, 630, 60, 662), PopupAlign::RightEdges, 4},
       {170, 100}, {0, 526, 170, 626}, 626},
      {"left edges would run off the right: shifted in", {more_button, PopupAlign::LeftEdges, 4}, {260, 100},
       {580, 526, 840, 626}, 626},
      {"too tall for either side: the roomier one, limited", {middle, PopupAlign::LeftEdges, 0}, {100, 500},
       {400, 370, 500, 700}, 330},
      {"size not known yet: the roomier side", {name_field, PopupAlign::LeftEdges, 4}, {0, 0},
       {351, 626, 351, 626}, 626},
      {"beside the pointer", {ImRect(300, 200, 300, 200), PopupAlign::BesideRight, 16, 12}, {370, 100},
       {312, 216, 682, 316}, 484},
      {"beside the pointer at the right edge: flipped left", {ImRect(600, 200, 600, 200), PopupAlign::BesideRight,
       16, 12}, {370, 100}, {218, 216, 588, 316}, 484},
      {"beside the pointer at the bottom: flipped above", {ImRect(600, 650, 600, 650), PopupAlign::BesideRight, 16,
       12}, {370, 100}, {218, 534, 588, 634}, 634},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PopupPlacement p = place_popup(c.anchor, c.size, kWindow);
    EXPECT_FLOAT_EQ(p.rect.Min.x, c.expected.Min.x);
    EXPECT_FLOAT_EQ(p.rect.Min.y, c.expected.Min.y);
    EXPECT_FLOAT_EQ(p.rect.Max.x, c.expected.Max.x);
    EXPECT_FLOAT_EQ(p.rect.Max.y, c.expected.Max.y);
    EXPECT_FLOAT_EQ(p.max_height, c.max_height);
    if (c.size.y > 0) {
      EXPECT_TRUE(kWindow.Contains(p.rect));
      EXPECT_FALSE(p.rect.Overlaps(c.anchor.rect));
    }
  }
}

TEST(PopupPlacement, ContentThatCannotScrollStaysInsideEvenOverItsAnchor) {
  PopupAnchor pointer{ImRect(400, 350, 400, 350), PopupAlign::BesideRight, 16, 12};
  pointer.fixed_height = true;
  const PopupPlacement p = place_popup(pointer, {370, 600}, kWindow);
  EXPECT_TRUE(kWindow.Contains(p.rect));
  EXPECT_FLOAT_EQ(p.rect.GetHeight(), 600);
  // A popup that scrolls is limited to its side instead.
  pointer.fixed_height = false;
  const PopupPlacement limited = place_popup(pointer, {370, 600}, kWindow);
  EXPECT_FLOAT_EQ(limited.rect.GetHeight(), limited.max_height);
  EXPECT_TRUE(kWindow.Contains(limited.rect));
  EXPECT_FALSE(limited.rect.Contains(pointer.rect.Min));
}

}  // namespace
}  // namespace morvane::ui
