#pragma once
// A vertically scrolling region of the layout: at most `max_height` tall,
// as wide as the space left, scrolled by the mouse wheel (no bar is drawn).
// `content_height` is the height of what `body` lays out.
#include <string_view>

#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

Response scroll_area(Ui& ui, std::string_view id_text, float max_height, float content_height, Body body);

}  // namespace morvane::ui
