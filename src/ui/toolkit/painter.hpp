#pragma once
// Drawing in the editor's terms: premultiplied colours, strokes centred on
// the shape's edge (half inside, half outside), open polylines.
#include <span>
#include <string_view>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/drawing_context.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/style.hpp"

struct ImDrawList;

namespace morvane::ui {

class FontTable;

class Painter {
 public:
  // Made by the toolkit: a region's painter, the foreground, a text field's.
  Painter(ImDrawList* list, const FontTable& fonts) : list_(list), fonts_(&fonts) {}

  void rect_filled(const Rect& r, float rounding, Color32 fill) const;
  void rect_stroke(const Rect& r, float rounding, Stroke stroke) const;
  void circle_filled(Point centre, float radius, Color32 fill) const;
  void circle_stroke(Point centre, float radius, Stroke stroke) const;
  void line_segment(Point a, Point b, Stroke stroke) const;
  void polyline(std::span<const Point> points, Stroke stroke) const;  // open
  void convex_polygon(std::span<const Point> points, Color32 fill, Stroke stroke) const;  // closed
  void image(TextureHandle texture, const Rect& r, Point uv0, Point uv1, Color32 tint, float rounding = 0.0f) const;
  // Text with its top-left corner at `pos`; gives the text's rectangle.
  Rect text(Point pos, std::string_view text, FontId font, Color32 colour, float wrap_width = 0.0f) const;
  // Text whose box is centred on `centre`.
  Rect text_centred(Point centre, std::string_view text, FontId font, Color32 colour) const;

  ImDrawList* draw_list() const { return list_; }
  const FontTable& fonts() const { return *fonts_; }

 private:
  ImDrawList* list_;
  const FontTable* fonts_;
};

// Drawing of `painter` outside `clip` is cut off while the scope lasts.
class ClipScope {
 public:
  ClipScope(const Painter& painter, const Rect& clip);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  detail::ClosingCall close_;
  ImDrawList* list_;
};

// Size of `text` laid out on one line (or wrapped at `wrap_width` > 0).
Point text_size(const FontTable& fonts, std::string_view text, FontId font, float wrap_width = 0.0f);

}  // namespace morvane::ui
