#pragma once
// The quantization file row under the Pitch Quant slider: three icon
// buttons and the file's name. Every click hands its work to a thread.
#include "plugin/grain_params.hpp"
#include "ui/toolkit/colour.hpp"
#include "ui/editor/state.hpp"
#include "ui/toml_editor/quant_editor.hpp"

#include <string>

namespace morvane::ui {

enum class QuantRowButton { Load, Edit, Refresh };

struct IconButtonLook {
  QuantRowButton button;
  const char* glyph;  // UTF-8 of the icon font's code point
  float side;
};
// Left to right, with 5 points between the buttons and 10 before the label.
inline constexpr IconButtonLook kQuantRowButtons[] = {
    {QuantRowButton::Load, "\xEF\x84\x9A", 30},     // U+F11A close
    {QuantRowButton::Edit, "\xEF\x85\xA7", 30},     // U+F167 pen
    {QuantRowButton::Refresh, "\xEF\x85\xB7", 30},  // U+F177 redo
};

// Load: pick a TOML file (its own thread). Edit: open the window with the
// current file (read on its own thread). Refresh: hand the state back so
// the plug-in reads the file again (its own thread: it waits on the host).
void quant_row_clicked(QuantRowButton button, QuantWindow& window, const HostStateSlotHandle& slot);

// The name beside the buttons (11 points, 100 x 20, one line with an
// ellipsis): the file's stem, or "<empty>".
std::string quant_file_label(const GrainParams& params);

// The icon button's square: its fill while held, hovered or idle; the glyph
// (two thirds of the side, colour kIconGlyph) and everything else drawn
// 2 points lower while held.
Color32 icon_button_fill(bool held, bool hovered);
inline constexpr Color32 kIconGlyph{45, 42, 38};
inline constexpr float icon_glyph_size(float side) { return side * 2.0f / 3.0f; }
inline constexpr float icon_press_offset(bool held) { return held ? 2.0f : 0.0f; }

}  // namespace morvane::ui
