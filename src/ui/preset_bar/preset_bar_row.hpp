#pragma once
// The preset bar as drawn: previous / next arrows, the name field with the
// preset list, "Save", "..." with the more menu, and the hints switch. The
// logic (preset_bar.hpp) starts the commands on their own threads and
// keeps the disk look-ups from running every frame; nothing here waits.
#include <string_view>

#include "ui/preset_bar/preset_bar.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// 70 points of space, then the bar's row.
void draw_preset_bar(Ui& ui, PresetBar& bar, bool& hints_mode);

// The 28 x 32 arrow button (-1 points left, +1 right).
Response arrow_button(Ui& ui, float direction);
// One row of the two popups: the whole width, 22 points tall.
Response popup_item(Ui& ui, PresetBar& bar, std::string_view text, bool selected, bool enabled = true);

// The toolkit ids of the two popups.
WidgetId preset_list_popup_id();
WidgetId preset_more_menu_id();

}  // namespace morvane::ui
