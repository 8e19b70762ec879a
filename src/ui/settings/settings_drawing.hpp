#pragma once
// The drawing of the Settings window and of the gear that opens it. Every
// decision is settings_window's and settings_draft's.

#include "plugin/grain_params.hpp"
#include "ui/editor/background_task.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/toolkit/drawing_context.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// The 30 x 30 gear at (650, 55) in an area of its own; a click opens a
// fresh draft. Without the texture nothing is drawn.
void draw_settings_gear(Frame& frame, TextureHandle gear, SettingsWindow& window, const AppliedSettings& applied,
                        const GrainParams& params);

// The window while a draft exists; Save goes on `context`'s queue, the crash
// log opens on a thread of its own.
void draw_settings_window(Frame& frame, SettingsWindow& window, const PresetContext& context);

}  // namespace morvane::ui
