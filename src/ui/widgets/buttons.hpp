#pragma once
// The painted rectangular button, a centred row of equal buttons, the
// standard label text, and the small on/off rectangles (the "Q" button and
// the range locks).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/parameter.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// Text with its font and (optionally) its own colour.
struct RichText {
  std::string text;
  FontId font;
  std::optional<Color32> colour;
};
// The standard label text: size 13, monospace.
RichText text_label(std::string_view text);
Response add_label(Ui& ui, const RichText& text);

// Exactly width x height; a disabled button only senses hovering and never clicks.
Response painted_button(Ui& ui, std::string_view label, float width, float height = 30.0f, bool enabled = true);
inline Response painted_button(Ui& ui, std::string_view label, float width, bool enabled) {
  return painted_button(ui, label, width, 30.0f, enabled);
}

// Buttons of one width, 20 points apart, centred in a row; the index of the
// one clicked this frame.
std::optional<std::size_t> button_row(Ui& ui, std::span<const std::string_view> labels, float button_width);

// Paints into and senses `rect` (takes no layout space); id = region id + `id_text`.
Response toggle_button(Ui& ui, std::string_view id_text, bool on, std::optional<std::string_view> label,
                       const Rect& rect);

// The lock square 5 points left of a range slider; a click flips the toggle.
Response range_lock_toggle(Ui& ui, std::string_view id_text, Param<framework::BoolParameter> toggle,
                           GestureTracker& setter, const Rect& slider_rect);

}  // namespace morvane::ui
