#pragma once
// Plain points, rectangles and colours for the widget logic, so that it
// stays free of the toolkit and can be driven by tests.
#include <algorithm>
#include <cstdint>

namespace morvane::ui {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  static Rect from_size(float left, float top, float width, float height) {
    return {left, top, left + width, top + height};
  }
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  float centre_y() const { return (top + bottom) / 2.0f; }
  Point centre() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
  bool contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// RGBA bytes with premultiplied alpha, as the painter takes them.
struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Colour&, const Colour&) = default;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace morvane::ui
