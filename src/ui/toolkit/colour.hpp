#pragma once
// The editor's one colour type: 8-bit RGBA with premultiplied alpha. A
// default colour is fully transparent; three channels alone are opaque. The
// toolkit underneath blends straight alpha, so the painter converts at the
// last moment.
#include <cstdint>

namespace morvane::ui {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : r(r), g(g), b(b), a(a) {}

  static constexpr Color32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
  static constexpr Color32 premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r, g, b, a};
  }
  // Components scaled by alpha / 255, rounded; alpha 0 is fully transparent.
  static Color32 unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  static constexpr Color32 black_alpha(std::uint8_t a) { return {0, 0, 0, a}; }
  static constexpr Color32 transparent() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// The same colour packed for a straight-alpha blender (the toolkit's
// vertex colour: R in the low byte). Alpha 0 gives nothing (an additive
// colour cannot be expressed there).
std::uint32_t to_straight(Color32 colour);

// Stroke: width in points and colour; width 0 or a transparent colour draws nothing.
struct Stroke {
  float width = 0.0f;
  Color32 colour;
  bool empty() const { return width <= 0.0f || colour.a == 0; }
};

}  // namespace morvane::ui
