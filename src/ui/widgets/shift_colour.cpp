/*
 * Shifts a colour's hue, saturation and value in linear light. Each sRGB byte is decoded to a
 * linear float, the channels are divided by alpha (unless alpha is 0), moved through HSV,
 * multiplied by alpha again and encoded back to sRGB bytes. The helpers above `shift_colour` only
 * convert between these forms.
 */
#include "ui/widgets/shift_colour.hpp"

#include <algorithm>
#include <cmath>

namespace morvane::ui {
namespace {

float linear_from_srgb_byte(std::uint8_t s) {
  const float v = static_cast<float>(s) / 255.0f;
  // The sRGB decoding curve: a straight segment up to 0.04045, then the 2.4 power. Byte 0 gives 0
  // and byte 255 gives 1.
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t round_byte(float v) {
  // Clamping before the cast keeps out-of-range floats inside a byte, and adding 0.5 before floor
  // rounds half up, so 127.5 becomes 128.
  return static_cast<std::uint8_t>(std::floor(std::clamp(v, 0.0f, 255.0f) + 0.5f));
}

std::uint8_t srgb_byte_from_linear(float l) {
  // A NaN fails `l > 0`, so it also encodes as 0.
  if (!(l > 0.0f)) return 0;
  if (l >= 1.0f) return 255;
  const float v = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
  return round_byte(v * 255.0f);
}

struct Hsv {
  float h, s, v;
};

Hsv hsv_from_rgb(float r, float g, float b) {
  const float mn = std::min({r, g, b});
  const float mx = std::max({r, g, b});
  const float range = mx - mn;
  float h = 0.0f;
  if (mx != mn) {
    // Hue runs 0..1 rather than in degrees, with each sixth being 1/6. When red is the maximum the
    // result can be negative: r=1, g=0, b=0.5 gives -0.5/6 ≈ -0.083.
    if (mx == r) h = (g - b) / (6.0f * range);
    else if (mx == g) h = (b - r) / (6.0f * range) + 1.0f / 3.0f;
    else h = (r - g) / (6.0f * range) + 2.0f / 3.0f;
  }
  // Wraps the hue into [0,1): -0.083 becomes 0.917, and 0 stays 0.
  h = h + 1.0f - std::floor(h + 1.0f);
  // Equal to range/max. Black (max 0) takes saturation 0 instead of dividing by zero.
  const float s = mx == 0.0f ? 0.0f : 1.0f - mn / mx;
  return {h, s, mx};
}

void rgb_from_hsv(Hsv c, float& r, float& g, float& b) {
  const float h = c.h - std::floor(c.h);
  const float s = std::clamp(c.s, 0.0f, 1.0f);
  // The sector 0..5 picks which channel ramps, and f is the position inside that sector. The `% 6`
  // below maps a sector of 6, which can occur when h*6 rounds up from just under 1, back to 0.
  const float sector = std::floor(h * 6.0f);
  const float f = h * 6.0f - sector;
  const float p = c.v * (1.0f - s);
  const float q = c.v * (1.0f - f * s);
  const float t = c.v * (1.0f - (1.0f - f) * s);
  switch (static_cast<int>(sector) % 6) {
    case 0: r = c.v, g = t, b = p; break;
    case 1: r = q, g = c.v, b = p; break;
    case 2: r = p, g = c.v, b = t; break;
    case 3: r = p, g = q, b = c.v; break;
    case 4: r = t, g = p, b = c.v; break;
    default: r = c.v, g = p, b = q; break;
  }
}

}  // namespace

Color32 shift_colour(Color32 colour, float hue_shift, float saturation_shift, float value_shift) {
  const float r = linear_from_srgb_byte(colour.r);
  const float g = linear_from_srgb_byte(colour.g);
  const float b = linear_from_srgb_byte(colour.b);
  const float a = static_cast<float>(colour.a) / 255.0f;
  // Fully transparent black has nothing to shift and is returned as it is.
  if (a == 0.0f && r == 0.0f && g == 0.0f && b == 0.0f) return colour;

  // Alpha 0 with some colour is additive light: no alpha to divide by.
  const bool additive = a == 0.0f;
  // Dividing by alpha shifts the colour itself rather than its alpha-scaled form. The additive
  // case has no alpha to divide by.
  Hsv hsv = additive ? hsv_from_rgb(r, g, b) : hsv_from_rgb(r / a, g / a, b / a);
  hsv.h += hue_shift;
  hsv.h -= std::floor(hsv.h);
  hsv.s = std::clamp(hsv.s + saturation_shift, 0.0f, 1.0f);
  hsv.v += value_shift;

  float nr = 0, ng = 0, nb = 0;
  rgb_from_hsv(hsv, nr, ng, nb);
  if (additive) return {srgb_byte_from_linear(nr), srgb_byte_from_linear(ng), srgb_byte_from_linear(nb), 0};
  // Multiplying by alpha restores the scaled form. The alpha byte survives the round trip, so
  // 128/255 comes back as 128.
  return {srgb_byte_from_linear(nr * a), srgb_byte_from_linear(ng * a), srgb_byte_from_linear(nb * a),
          round_byte(a * 255.0f)};
}

}  // namespace morvane::ui
