#pragma once
// The look and spacing the editor's coordinates are made for: item spacing
// 8 x 3, interaction height 18, panel margin 8, text styles by role, widget
// visuals per interaction state. A region copies its style, so a change made
// inside a scope stays there.
#include <map>
#include <optional>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

enum class FontFamily { Proportional, Monospace, Icons };

struct FontId {
  float size = 13.0f;
  FontFamily family = FontFamily::Proportional;
};

enum class TextStyle { Small, Body, Button, Heading, Monospace };

// How a widget looks in one interaction state.
struct WidgetVisuals {
  Color32 bg_fill;
  Stroke bg_stroke;
  float rounding = 2.0f;
  Stroke fg_stroke;
  float expansion = 0.0f;  // how far the widget's frame grows in this state
};

struct Visuals {
  WidgetVisuals noninteractive, inactive, hovered, active;
  Color32 selection_bg_fill = Color32::rgb(0, 92, 128);
  Color32 hyperlink = Color32::rgb(90, 170, 255);
  Color32 panel_fill = Color32::rgb(27, 27, 27);
  Color32 window_fill = Color32::rgb(27, 27, 27);
  Stroke window_stroke{1.0f, Color32::rgb(60, 60, 60)};
  float window_rounding = 6.0f;
  Color32 text = Color32::rgb(140, 140, 140);
  std::optional<Color32> override_text_color;
  Color32 disabled_text = Color32::rgb(96, 96, 96);
  bool popup_shadow = true;

  Color32 text_color() const { return override_text_color.value_or(text); }
};

struct Style {
  Point item_spacing{8.0f, 3.0f};
  Point button_padding{4.0f, 1.0f};
  float interact_height = 18.0f;
  float panel_margin = 8.0f;
  float menu_margin = 6.0f;
  float animation_time = 1.0f / 12.0f;
  float tooltip_delay = 0.5f;
  std::map<TextStyle, FontId> text_styles;
  std::optional<TextStyle> override_text_style;
  Visuals visuals;

  FontId font(TextStyle role) const;
};

Style default_style();

}  // namespace morvane::ui
