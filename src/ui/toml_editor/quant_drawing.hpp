#pragma once
// The drawing of the Pitch Quantization editor: the quantization file row
// (icon buttons in the icon font and the file's name), and the window with
// its coloured multi-line TOML field. Every decision is quant_editor's.
#include <string_view>

#include "plugin/grain_params.hpp"
#include "ui/toml_editor/quant_editor.hpp"
#include "ui/toolkit/stock_widgets.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// A light square with a glyph of the icon font (two thirds of the side).
Response icon_button(Ui& ui, std::string_view glyph, float side);

// The row's contents (the panel gives the row): load, edit and re-read
// buttons, then the file's name in a 100 x 20 area.
void quant_file_row_contents(Ui& row, QuantWindow& window, const HostStateSlotHandle& slot,
                             const GrainParams& params);

// Paints the TOML colouring of `text` over a multi-line field's layout.
void paint_toml_text(const FontTable& fonts, const MultilineLayout& layout, std::string_view text);

// The window, once per frame while the editor is open; the frame's action.
// While `busy` (a save runs) it takes no edits and no clicks. A window the
// toolkit skipped this frame gives Keep (its text is not lost).
QuantEditorAction draw_quant_editor_window(Frame& frame, const QuantEditor& editor, bool busy);

}  // namespace morvane::ui
