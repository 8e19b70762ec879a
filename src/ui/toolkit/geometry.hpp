#pragma once
// Points and rectangles in window coordinates (points, y down), the one pair
// that the editor's widgets, panels and the toolkit layer all speak.
#include <algorithm>

namespace morvane::ui {

struct Point {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Point() = default;
  constexpr Point(float x, float y) : x(x), y(y) {}
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// From `min` (top-left) to `max` (bottom-right).
struct Rect {
  Point min;
  Point max;

  constexpr Rect() = default;
  constexpr Rect(Point min, Point max) : min(min), max(max) {}
  constexpr Rect(float left, float top, float right, float bottom) : min(left, top), max(right, bottom) {}
  static constexpr Rect from_size(float left, float top, float width, float height) {
    return {left, top, left + width, top + height};
  }

  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Point size() const { return {width(), height()}; }
  constexpr Point centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  constexpr float centre_y() const { return (min.y + max.y) * 0.5f; }
  // Right and bottom edges excluded, so neighbours never share a point.
  constexpr bool contains(Point p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  constexpr bool contains(const Rect& r) const {
    return r.min.x >= min.x && r.min.y >= min.y && r.max.x <= max.x && r.max.y <= max.y;
  }
  constexpr bool overlaps(const Rect& r) const {
    return r.min.y < max.y && r.max.y > min.y && r.min.x < max.x && r.max.x > min.x;
  }

  // Grows by `amount` on every side.
  void expand(float amount) {
    min = {min.x - amount, min.y - amount};
    max = {max.x + amount, max.y + amount};
  }
  void translate(Point by) {
    min = {min.x + by.x, min.y + by.y};
    max = {max.x + by.x, max.y + by.y};
  }
  // Grows to take in `r` as well.
  void add(const Rect& r) {
    min = {std::min(min.x, r.min.x), std::min(min.y, r.min.y)};
    max = {std::max(max.x, r.max.x), std::max(max.y, r.max.y)};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace morvane::ui
