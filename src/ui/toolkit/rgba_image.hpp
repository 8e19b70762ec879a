#pragma once
// A decoded picture: straight-alpha RGBA8, rows top to bottom.
#include <cstdint>
#include <vector>

namespace morvane::ui {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace morvane::ui
