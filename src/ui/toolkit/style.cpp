/*
 * Resolves a text role to a font and builds the editor's default style.
 */
#include "ui/toolkit/style.hpp"

namespace morvane::ui {

FontId Style::font(TextStyle role) const {
  // An override_text_style, when set, replaces every role that is asked for. A role missing from
  // text_styles gives a default FontId.
  const auto it = text_styles.find(override_text_style.value_or(role));
  return it != text_styles.end() ? it->second : FontId{};
}

Style default_style() {
  Style s;
  s.text_styles = {{TextStyle::Small, {9.0f, FontFamily::Proportional}},
                   {TextStyle::Body, {12.5f, FontFamily::Proportional}},
                   {TextStyle::Button, {12.5f, FontFamily::Proportional}},
                   {TextStyle::Heading, {18.0f, FontFamily::Proportional}},
                   {TextStyle::Monospace, {12.0f, FontFamily::Monospace}}};
  // Each widget state gives, in field order, a fill colour, a stroke (empty for inactive), a
  // rounding, a second stroke and a final number. Hovered and active differ from the rest in that
  // final 1.0 and in their brighter strokes.
  Visuals& v = s.visuals;
  v.noninteractive = {Color32::rgb(27, 27, 27), {1.0f, Color32::rgb(60, 60, 60)}, 2.0f,
                      {1.0f, Color32::rgb(140, 140, 140)}, 0.0f};
  v.inactive = {Color32::rgb(60, 60, 60), {}, 2.0f, {1.0f, Color32::rgb(180, 180, 180)}, 0.0f};
  v.hovered = {Color32::rgb(70, 70, 70), {1.0f, Color32::rgb(150, 150, 150)}, 3.0f,
               {1.5f, Color32::rgb(240, 240, 240)}, 1.0f};
  v.active = {Color32::rgb(55, 55, 55), {1.0f, Color32::rgb(255, 255, 255)}, 2.0f,
              {2.0f, Color32::rgb(255, 255, 255)}, 1.0f};
  return s;
}

}  // namespace morvane::ui
