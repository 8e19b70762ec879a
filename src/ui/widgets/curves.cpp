/*
 * Keeps the curve pictures' textures per drawing-context generation, plus the geometry, tints and
 * ids for the picker button and its grid. CurveTextures holds one slot per curve 1..kCurveCount
 * with a tried flag, so each is uploaded at most once per generation; a new generation clears
 * every slot. find returns null outside the range, while lookup clamps first and logs a missing
 * texture once per slot.
 */
#include "ui/widgets/curves.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "base/logging.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kTarget = "morvane::ui::widgets::curves";
constexpr float kCellSize = 40.0f;
constexpr float kCellSpacing = 10.0f;
constexpr int kCellsPerRow = 5;

}  // namespace

std::string curve_texture_name(int value) { return fmt::format("curve_{}", value); }

// Example: 0 becomes 1 and anything above kCurveCount becomes kCurveCount.
int shown_curve(std::int32_t value) { return std::clamp<std::int32_t>(value, 1, kCurveCount); }

void CurveTextures::reset(std::uint64_t generation) {
  generation_ = generation;
  textures_.fill(nullptr);
  tried_.fill(false);
  lookup_logged_.fill(false);
}

void CurveTextures::prepare(std::uint64_t generation, const CurveImages& images, const CurveUploader& upload) {
  if (generation_ != generation) reset(generation);
  for (int n = 1; n <= kCurveCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    if (tried_[i]) continue;
    // Marked before the attempt, so a missing image or failed upload stays null and is not retried
    // until the generation changes.
    tried_[i] = true;
    if (!images[i]) {
      MV_LOG_ERROR(kTarget, "Invalid curve value: {}", n);
      continue;
    }
    const std::string name = curve_texture_name(n);
    textures_[i] = upload(name, *images[i]);
    ++uploads_;
    if (!textures_[i]) MV_LOG_ERROR(kTarget, "Failed to upload texture {}", name);
  }
}

TextureHandle CurveTextures::find(int value) const {
  if (value < 1 || value > kCurveCount) return nullptr;
  // Curve n lives in slot n - 1.
  return textures_[static_cast<std::size_t>(value - 1)];
}

TextureHandle CurveTextures::lookup(std::int32_t value) {
  const int v = shown_curve(value);
  TextureHandle texture = find(v);
  const auto i = static_cast<std::size_t>(v - 1);
  // Logged once per slot until reset clears the flags.
  if (!texture && !lookup_logged_[i]) {
    lookup_logged_[i] = true;
    MV_LOG_ERROR(kTarget, "Texture not preloaded for curve {}", v);
  }
  return texture;
}

Rect curve_button_rect(const Rect& slider) {
  // Vertically centred on the slider; with the 22.5 size its right edge sits 5 points left of the
  // slider.
  return Rect::from_size(slider.min.x - 27.5f, slider.centre_y() - kCurveButtonSize / 2.0f, kCurveButtonSize,
                         kCurveButtonSize);
}

UvRange curve_uv(bool is_release) {
  // Release swaps the v coordinates, drawing the picture flipped vertically.
  if (is_release) return {{0.0f, 1.0f}, {1.0f, 0.0f}};
  return {{0.0f, 0.0f}, {1.0f, 1.0f}};
}

Color32 curve_button_tint(bool hovered) { return hovered ? Color32{240, 240, 240} : Color32{255, 255, 255}; }

Color32 curve_cell_tint(int value, int current, bool hovered) {
  // The current curve's tint takes precedence over hovering.
  if (value == current) return {200, 200, 255};
  if (hovered) return {220, 220, 220};
  return {255, 255, 255};
}

std::string curve_popup_id(std::string_view param_name) { return fmt::format("curve_popup_{}", param_name); }
std::string curve_grid_id(std::string_view param_name) { return fmt::format("curve_grid_{}", param_name); }

std::vector<CurveCell> curve_grid_cells(const CurveTextures& textures) {
  std::vector<CurveCell> cells;
  for (int row = 0; row < 2; ++row) {
    int column = 0;
    for (int c = 0; c < kCellsPerRow; ++c) {
      const int n = row * kCellsPerRow + c + 1;
      // A curve without a texture is skipped and later cells in its row move left: if curve 2 is
      // missing, curve 3 sits at column 1, left 50. Rows keep their top at row * 50 regardless.
      if (!textures.find(n)) continue;
      const float left = static_cast<float>(column) * (kCellSize + kCellSpacing);
      const float top = static_cast<float>(row) * (kCellSize + kCellSpacing);
      cells.push_back({n, Rect::from_size(left, top, kCellSize, kCellSize)});
      ++column;
    }
  }
  return cells;
}

void choose_curve(const SliderParam& curve, int value, GestureTracker& setter) {
  // Converts the plain curve number to its normalized value before handing it to the tracker.
  setter.change(curve.id(), curve.normalized_of_plain(value));
}

PaintList paint_curve_button(TextureHandle texture, const Rect& rect, bool is_release, bool hovered) {
  const UvRange uv = curve_uv(is_release);
  // One image item; the tint differs only by hover and corners are rounded by 3.
  return {Image{texture, rect, uv.min, uv.max, curve_button_tint(hovered), 3.0f}};
}

}  // namespace morvane::ui
