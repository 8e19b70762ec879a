#pragma once
// The areas of one exact colour in a picture: the editor's Xvfb tests find
// widgets by their colours (a store button, a popup's background) without
// depending on the rows above them.
#include <array>
#include <cstdint>
#include <vector>

namespace mvhost {

struct ColourArea {
  int x0, y0, x1, y1;  // the bounding box, inclusive
  bool operator==(const ColourArea&) const = default;
};

struct AreaSize {
  int min_width, max_width, min_height, max_height;
};

// The connected areas (four neighbours) of pixels exactly COLOUR in RGB
// (WIDTH x HEIGHT, rows top to bottom) whose bounding box has a size within
// SIZE, ordered left to right (then top to bottom).
std::vector<ColourArea> colour_areas(const std::vector<unsigned char>& rgb, int width, int height,
                                     std::array<unsigned char, 3> colour, AreaSize size);

}  // namespace mvhost
