/*
 * Converts Color32 between straight and premultiplied alpha.
 */
#include "ui/toolkit/colour.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace morvane::ui {

Color32 Color32::unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // For example, (200, 100, 0, 128) becomes (100, 50, 0, 128), since 200 × 128 / 255 ≈ 100.4.
  auto scale = [a](std::uint8_t c) { return std::uint8_t(std::lround(c * (a / 255.0))); };
  return {scale(r), scale(g), scale(b), a};
}

std::uint32_t to_straight(Color32 c) {
  if (c.a == 0) return 0;
  auto unscale = [a = c.a](std::uint8_t v) {
    // Capped at 255 for a channel larger than alpha.
    return static_cast<ImU32>(std::min<long>(255, std::lround(v * 255.0 / a)));
  };
  return IM_COL32(unscale(c.r), unscale(c.g), unscale(c.b), c.a);
}

}  // namespace morvane::ui
