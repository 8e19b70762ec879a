/*
 * Finds every 4-connected region of pixels that exactly match one RGB colour. A row-major scan
 * starts a flood fill, using an explicit stack, at each matching pixel not yet seen, and widens
 * the region's bounding box as pixels are popped. Regions whose box fits the size limits are kept
 * and sorted by their box corners.
 */
#include "mvhost/colour_areas.hpp"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace mvhost {

std::vector<ColourArea> colour_areas(const std::vector<unsigned char>& rgb, int width, int height,
                                     std::array<unsigned char, 3> colour, AreaSize size) {
  std::vector<ColourArea> found;
  // Bad sizes, or a buffer shorter than width*height*3 bytes, give no areas.
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width) * height * 3) return found;
  const auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
  const auto matches = [&](std::size_t i) {
    return rgb[i * 3] == colour[0] && rgb[i * 3 + 1] == colour[1] && rgb[i * 3 + 2] == colour[2];
  };
  // seen marks each pixel once, so every region is filled only once and the work stays linear in
  // the pixel count.
  std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (seen[index(x, y)] || !matches(index(x, y))) continue;
      ColourArea area{x, y, x, y};
      seen[index(x, y)] = true;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        area = {std::min(area.x0, cx), std::min(area.y0, cy), std::max(area.x1, cx), std::max(area.y1, cy)};
        const std::pair<int, int> next[] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& [nx, ny] : next) {
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const std::size_t i = index(nx, ny);
          if (seen[i] || !matches(i)) continue;
          seen[i] = true;
          stack.emplace_back(nx, ny);
        }
      }
      // Box sizes are inclusive: x0 3 to x1 5 is 3 wide.
      const int w = area.x1 - area.x0 + 1, h = area.y1 - area.y0 + 1;
      if (w >= size.min_width && w <= size.max_width && h >= size.min_height && h <= size.max_height)
        found.push_back(area);
    }
  }
  std::sort(found.begin(), found.end(), [](const ColourArea& a, const ColourArea& b) {
    return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
  });
  return found;
}

}  // namespace mvhost
