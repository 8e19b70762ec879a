#pragma once
// The sliding switch (also the hints switch) and the round On/Off button.
#include "framework/parameter.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// 1.6 h x 0.8 h (h: the interaction height); a click flips `on`.
Response toggle_switch(Ui& ui, bool& on);
Response hints_toggle(Ui& ui, bool& hints_mode);

// 30 x 30, animated on every frame; a click flips `on` and sends it to the
// host as one gesture.
Response power_button(Ui& ui, bool& on, GestureTracker& setter, Param<framework::BoolParameter> on_off);

// The widget visuals' expansion for a response's state.
float widget_expansion(const Style& style, const Response& response);

}  // namespace morvane::ui
