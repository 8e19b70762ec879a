#pragma once
// What a widget wants painted this frame, in order, as data. The drawing
// code hands each item to the toolkit's painter; tests read them.
#include <variant>
#include <vector>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

// An uploaded texture as the drawing context names it (opaque here).
using TextureHandle = void*;

struct FillRect {
  Rect rect;
  Color32 colour;
  float rounding = 0.0f;
  friend bool operator==(const FillRect&, const FillRect&) = default;
};

// A border stroke centred on the rectangle's edge, no fill.
struct StrokeRect {
  Rect rect;
  float width = 1.0f;
  Color32 colour;
  float rounding = 0.0f;
  friend bool operator==(const StrokeRect&, const StrokeRect&) = default;
};

struct Line {
  Point from;
  Point to;
  float width = 1.0f;
  Color32 colour;
  friend bool operator==(const Line&, const Line&) = default;
};

struct Image {
  TextureHandle texture = nullptr;
  Rect rect;
  Point uv_min{0.0f, 0.0f};
  Point uv_max{1.0f, 1.0f};
  Color32 tint{255, 255, 255, 255};
  float rounding = 0.0f;
  friend bool operator==(const Image&, const Image&) = default;
};

using PaintOp = std::variant<FillRect, StrokeRect, Line, Image>;
using PaintList = std::vector<PaintOp>;

}  // namespace morvane::ui
