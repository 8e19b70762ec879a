#pragma once
// The curve picker's logic: the ten curve textures made once per drawing
// context, the button and the popup grid as data, and the choice sent to the
// host. The drawing code paints what these give and opens the popup.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/rgba_image.hpp"
#include "ui/widgets/paint_list.hpp"
#include "ui/widgets/slider_param.hpp"

namespace morvane::ui {

inline constexpr int kCurveCount = 10;

// Curve value n (1..10) at index n - 1; a picture that did not decode is absent.
using CurveImages = std::array<std::optional<RgbaImage>, kCurveCount>;

// "curve_1" .. "curve_10".
std::string curve_texture_name(int value);
// The parameter's value as the picker shows it (1..10).
int shown_curve(std::int32_t value);

// Uploads a picture into the current drawing context (linear filtering,
// clamp to edge, no mipmaps); null when the upload failed.
using CurveUploader = std::function<TextureHandle(std::string_view name, const RgbaImage& image)>;

// The curve textures of one drawing context, by its generation. A new
// generation forgets every handle of the old one (they belong to a context
// that is gone) and uploads again. Each picture is tried once per context: a
// missing picture or a failed upload is logged once, not every frame.
class CurveTextures {
 public:
  // Before a picker draws: uploads what this context has not tried yet.
  void prepare(std::uint64_t generation, const CurveImages& images, const CurveUploader& upload);
  // The texture of a curve value (clamped to 1..10); null, logged once per
  // context and value, when there is none.
  TextureHandle lookup(std::int32_t value);
  // Without logging: for the grid, whose missing cells are skipped.
  TextureHandle find(int value) const;
  std::uint64_t uploads() const { return uploads_; }  // in all contexts, for tests

 private:
  void reset(std::uint64_t generation);

  std::optional<std::uint64_t> generation_;
  std::array<TextureHandle, kCurveCount> textures_{};
  std::array<bool, kCurveCount> tried_{};
  std::array<bool, kCurveCount> lookup_logged_{};
  std::uint64_t uploads_ = 0;
};

// The picker button: a 22.5-point square 5 points left of the slider,
// centred on it.
inline constexpr float kCurveButtonSize = 22.5f;
Rect curve_button_rect(const Rect& slider);

// The release picker shows the rising pictures mirrored top to bottom.
struct UvRange {
  Point min;
  Point max;
};
UvRange curve_uv(bool is_release);

Color32 curve_button_tint(bool hovered);
Color32 curve_cell_tint(int value, int current, bool hovered);

// Popup and grid ids, by the parameter's name ("Att Curve", "Rel Curve").
std::string curve_popup_id(std::string_view param_name);
std::string curve_grid_id(std::string_view param_name);

// The grid's cells (two rows of five, 40 x 40, 10 apart) relative to the
// grid's top left; a curve without a texture is skipped and the rest of its
// row moves left.
struct CurveCell {
  int value;
  Rect rect;
};
inline constexpr float kCurvePopupMinWidth = 220.0f;
std::vector<CurveCell> curve_grid_cells(const CurveTextures& textures);

// Choosing curve `value`: one complete gesture, also when it is already set.
// The popup closes after it.
void choose_curve(const SliderParam& curve, int value, GestureTracker& setter);

// The picker button painted (a texture at `rect`, rounding 3).
PaintList paint_curve_button(TextureHandle texture, const Rect& rect, bool is_release, bool hovered);

}  // namespace morvane::ui
