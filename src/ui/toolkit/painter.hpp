#pragma once
// Drawing in the editor's terms: premultiplied colours, strokes centred on
// the shape's edge (half inside, half outside), open polylines.
#include <span>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/style.hpp"

namespace morvane::ui {

class FontTable;

class Painter {
 public:
  Painter(ImDrawList* list, const FontTable& fonts) : list_(list), fonts_(fonts) {}

  void rect_filled(const ImRect& r, float rounding, Color32 fill) const;
  void rect_stroke(const ImRect& r, float rounding, Stroke stroke) const;
  void circle_filled(ImVec2 centre, float radius, Color32 fill) const;
  void circle_stroke(ImVec2 centre, float radius, Stroke stroke) const;
  void line_segment(ImVec2 a, ImVec2 b, Stroke stroke) const;
  void polyline(std::span<const ImVec2> points, Stroke stroke) const;  // open
  void convex_polygon(std::span<const ImVec2> points, Color32 fill, Stroke stroke) const;  // closed
  void image(ImTextureID texture, const ImRect& r, ImVec2 uv0, ImVec2 uv1, Color32 tint, float rounding = 0.0f) const;
  // Text with its top-left corner at `pos`; gives the text's rectangle.
  ImRect text(ImVec2 pos, std::string_view text, FontId font, Color32 colour, float wrap_width = 0.0f) const;
  // Text whose box is centred on `centre`.
  ImRect text_centred(ImVec2 centre, std::string_view text, FontId font, Color32 colour) const;

  ImDrawList* draw_list() const { return list_; }

 private:
  ImDrawList* list_;
  const FontTable& fonts_;
};

// Size of `text` laid out on one line (or wrapped at `wrap_width` > 0).
ImVec2 text_size(const FontTable& fonts, std::string_view text, FontId font, float wrap_width = 0.0f);

}  // namespace morvane::ui
