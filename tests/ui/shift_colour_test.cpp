#include <gtest/gtest.h>

#include "ui/widgets/shift_colour.hpp"

namespace morvane {
namespace {

using ui::Color32;

TEST(ShiftColour, Vectors) {
  // Expected values worked out in double precision from the sRGB transfer
  // function and the textbook HSV conversion.
  struct Case {
    Color32 in;
    float dh, ds, dv;
    Color32 out;
  } cases[] = {
      {{65, 51, 40, 120}, 0.0f, -0.1f, 0.1f, {89, 74, 63, 120}},      // the parameter rows' fill while dragged
      {{28, 28, 31, 255}, 0.0f, -0.1f, 0.1f, {92, 92, 95, 255}},
      {{232, 180, 100, 255}, 0.5f, 0.0f, 0.0f, {100, 184, 232, 255}},  // opposite hue
      {{200, 40, 40, 255}, 0.25f, 0.2f, -0.2f, {120, 165, 0, 255}},
      {{255, 255, 255, 255}, 0.0f, 0.0f, 0.5f, {255, 255, 255, 255}},  // value above 1 clamps on encoding
      {{50, 60, 70, 255}, 0.0f, 0.0f, -1.0f, {0, 0, 0, 255}},
      {{172, 137, 86, 200}, -0.25f, -1.0f, 0.0f, {172, 172, 172, 200}},  // no saturation: grey
      {{10, 200, 30, 0}, 0.1f, 0.0f, 0.0f, {10, 200, 161, 0}},          // additive stays additive
      {{0, 0, 0, 0}, 0.3f, 0.3f, 0.3f, {0, 0, 0, 0}},                   // fully transparent
  };
  for (const auto& c : cases) {
    const Color32 got = ui::shift_colour(c.in, c.dh, c.ds, c.dv);
    EXPECT_EQ(got, c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << "," << int(c.in.a) << " -> "
                          << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
  }
}

TEST(ShiftColour, NoShiftAndWholeTurnsKeepTheColour) {
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        const Color32 c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        ASSERT_EQ(ui::shift_colour(c, 0.0f, 0.0f, 0.0f), c) << r << "," << g << "," << b;
        ASSERT_EQ(ui::shift_colour(c, 1.0f, 0.0f, 0.0f), c) << r << "," << g << "," << b;
        ASSERT_EQ(ui::shift_colour(c, -2.0f, 0.0f, 0.0f), c) << r << "," << g << "," << b;
      }
}

}  // namespace
}  // namespace morvane
