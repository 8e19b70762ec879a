// The colour areas mvhost reports to the window tests, which find widgets by
// them: connected by edges only, exact colour, filtered by size, in order.
#include "mvhost/colour_areas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mvhost::AreaSize;
using mvhost::ColourArea;

// A picture from text rows: '#' the colour looked for, '+' one channel off
// it, anything else background.
std::vector<unsigned char> picture(const std::vector<std::string>& rows) {
  std::vector<unsigned char> rgb;
  for (const std::string& row : rows) {
    for (char c : row) {
      const unsigned char r = c == '#' ? 175 : c == '+' ? 175 : 28;
      const unsigned char g = c == '#' ? 90 : c == '+' ? 91 : 28;
      const unsigned char b = c == '#' ? 85 : c == '+' ? 85 : 31;
      rgb.insert(rgb.end(), {r, g, b});
    }
  }
  return rgb;
}

struct Case {
  const char* what;
  std::vector<std::string> rows;
  AreaSize size;
  std::vector<ColourArea> want;
};

TEST(ColourAreas, FindsConnectedAreasOfTheExactColourWithinTheSizeLimits) {
  const AreaSize any{1, 100, 1, 100};
  const Case cases[] = {
      {"two areas, left one first although lower", {"......##", "##....##", "##......"}, any,
       {{0, 1, 1, 2}, {6, 0, 7, 1}}},
      {"an L is one area", {"#...", "#...", "###."}, any, {{0, 0, 2, 2}}},
      {"corners touching are two areas", {"#.", ".#"}, any, {{0, 0, 0, 0}, {1, 1, 1, 1}}},
      {"one channel off is not the colour", {"#+#"}, any, {{0, 0, 0, 0}, {2, 0, 2, 0}}},
      {"too narrow and too tall are left out", {"#.###", "#....", "#...."}, {2, 3, 1, 1}, {{2, 0, 4, 0}}},
      {"none there", {"....", "...."}, any, {}},
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(c.rows[0].size()), height = static_cast<int>(c.rows.size());
    EXPECT_EQ(mvhost::colour_areas(picture(c.rows), width, height, {175, 90, 85}, c.size), c.want) << c.what;
  }
}

TEST(ColourAreas, APictureShorterThanItsSizeGivesNoArea) {
  const std::vector<unsigned char> rgb(3 * 3, 0);
  EXPECT_TRUE(mvhost::colour_areas(rgb, 2, 2, {0, 0, 0}, {1, 10, 1, 10}).empty());
}

}  // namespace
