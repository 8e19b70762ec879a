/*
 * Routes a click on one of the quantization row's buttons to its matching start function, and
 * supplies the row's label text and button fill.
 */
#include "ui/toml_editor/quant_file_row.hpp"

#include "ui/editor/handlers.hpp"
#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

void quant_row_clicked(QuantRowButton button, QuantWindow& window, const HostStateSlotHandle& slot) {
  switch (button) {
    case QuantRowButton::Load:
      spawn_load_quant_file(slot);
      break;
    case QuantRowButton::Edit:
      open_quant_window(window, slot);
      break;
    case QuantRowButton::Refresh:
      spawn_refresh_quant_grids(slot);
      break;
  }
}

// With no file name the label reads "<empty>".
std::string quant_file_label(const GrainParams& params) { return quant_file_name(params).value_or("<empty>"); }

Color32 icon_button_fill(bool held, bool hovered) {
  // Held is tested before hovered, so a pressed button keeps its held fill while the pointer is
  // still over it.
  if (held) return {158, 153, 144, 180};
  if (hovered) return palette::light_text;
  return {240, 235, 225, 255};
}

}  // namespace morvane::ui
