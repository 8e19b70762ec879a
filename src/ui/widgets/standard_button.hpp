#pragma once
// The toolkit's own button, painted from the style's widget visuals: the
// slot menu's items and the snapshot grids' store button.
#include <optional>
#include <string_view>

#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct StandardButtonLook {
  std::optional<Color32> fill;      // else the visuals' fill for the state
  std::optional<float> rounding;    // else the visuals' rounding
  std::optional<FontId> font;       // else the style's button text
  std::optional<Color32> text;      // else the style's text colour
  std::optional<Point> exact_size;  // else the text plus the button padding
};

// Senses clicks while the region is enabled; a disabled button has the
// non-interactive look and the disabled text colour and never clicks.
Response standard_button(Ui& ui, std::string_view label, const StandardButtonLook& look = {});

}  // namespace morvane::ui
