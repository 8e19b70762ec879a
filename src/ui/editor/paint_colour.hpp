#pragma once
// A colour as the editor's windows store it: 8-bit channels with
// premultiplied alpha (opaque when only r, g, b are given).
#include <cstdint>

namespace morvane::ui {

struct PaintColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const PaintColour&) const = default;
};

}  // namespace morvane::ui
