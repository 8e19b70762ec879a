/*
 * Decodes the editor's embedded PNG pictures into RGBA images and installs its font families and
 * text styles into the toolkit. decode_png is the single decoding path, and each image loader
 * caches its result in a function-local static built on first use, with its own fallback when
 * decoding fails. install_fonts is guarded by the toolkit's flag, so repeated calls do nothing.
 */
#include "ui/editor/setup.hpp"

#include <stb/stb_image.h>

#include <cstring>

#include "ui/editor/setup_resources.hpp"
#include "base/logging.hpp"
#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

namespace {

// Latin, punctuation, a few arrows and shapes, "⊕" (the store hint), U+FFFD.
constexpr std::uint16_t kTextRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x2190, 0x2193, 0x2295, 0x2295,
                                   0x25B2, 0x25BC, 0xFFFD, 0xFFFD, 0};
// The three icons of the quantization row (close, pen, redo).
constexpr std::uint16_t kIconRanges[] = {0xF11A, 0xF11A, 0xF167, 0xF167, 0xF177, 0xF177, 0};

// Copies a fixed float array into a vector, so each size table keeps its length without a separate
// count.
template <std::size_t N>
std::vector<float> sizes(const float (&list)[N]) {
  return {list, list + N};
}

}  // namespace

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> png) {
  if (png.empty()) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // Requesting 4 channels makes stb_image expand any source format to RGBA, so the buffer is
  // always w * h * 4 bytes whatever `channels` reports.
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) return std::nullopt;
  // The pixels are copied before being freed, and the size is computed in size_t so w * h * 4 is
  // not done in int.
  RgbaImage image{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * h * 4)};
  stbi_image_free(pixels);
  return image;
}

const RgbaImage& load_background_image() {
  // Immutable once made; the only process-wide state here.
  static const RgbaImage image = [] {
    if (auto decoded = decode_png(resources::background_png())) return std::move(*decoded);
    return RgbaImage{1, 1, {0, 0, 0, 255}};
  }();
  return image;
}

const RgbaImage& load_settings_gear_image() {
  // Immutable once made, like the background.
  static const RgbaImage image = decode_png(resources::settings_gear_png()).value_or(RgbaImage{});
  return image;
}

const CurveImages& load_curve_images() {
  // Immutable once made, like the background.
  static const CurveImages images = [] {
    CurveImages decoded;
    // Curves are numbered from 1 and stored at index n - 1; a picture that fails leaves its slot
    // as it was constructed.
    for (int n = 1; n <= kCurveCount; ++n) {
      auto image = decode_png(resources::curve_png(n));
      if (image)
        decoded[static_cast<std::size_t>(n - 1)] = std::move(*image);
      else
        MV_LOG_ERROR("morvane::ui::widgets::curves", "Failed to decode curve PNG for curve {}: {}", n,
                     stbi_failure_reason() ? stbi_failure_reason() : "no picture");
    }
    return decoded;
  }();
  return images;
}

void install_fonts(ToolkitState& toolkit) {
  if (toolkit.fonts_installed) return;
  const FontFace goodtimes{resources::goodtimes_font(), kTextRanges};
  const FontFace neuropolitical{resources::neuropolitical_font(), kTextRanges};
  const FontFace roboto{resources::roboto_font(), kTextRanges};
  const FontFace sans{resources::dejavu_sans_font(), kTextRanges};
  const FontFace mono{resources::dejavu_sans_mono_font(), kTextRanges};
  const FontFace fontaudio{resources::fontaudio_font(), kIconRanges};
  toolkit.fonts = install_font_families(
      {{FontFamily::Proportional, {goodtimes, sans, neuropolitical, roboto}, sizes(kProportionalSizes)},
              {FontFamily::Monospace, {roboto, mono}, sizes(kMonospaceSizes)},
              {FontFamily::Icons, {fontaudio}, sizes(kIconSizes)}});
  // Set only after install_font_families returns, so a throw leaves the flag unset and a later
  // call tries again.
  toolkit.fonts_installed = true;
}

void install_text_styles(Style& style) {
  style.text_styles[TextStyle::Body] = {13.0f, FontFamily::Proportional};
  style.text_styles[TextStyle::Button] = {13.0f, FontFamily::Proportional};
  style.text_styles[TextStyle::Heading] = {20.0f, FontFamily::Proportional};
  style.text_styles[TextStyle::Monospace] = {12.0f, FontFamily::Monospace};
  style.tooltip_delay = 0.1f;
  style.visuals.popup_shadow = false;
  style.visuals.override_text_color = palette::light_text;
}

}  // namespace morvane::ui
