#pragma once
// The Settings window's life: the gear opens a fresh draft, Cancel drops it,
// Save applies it on the editor's state-change queue (it goes through the
// host, behind any preset load, and writes the configuration file) and the
// window takes the outcome on a later frame. The drawing code shows `draft` while present, disabled while
// settings_busy.
#include "plugin/grain_params.hpp"
#include "ui/editor/background_task.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/settings/settings_draft.hpp"

#include <optional>

namespace morvane::ui {

struct SettingsSaveOutcome {
  AppliedSettings saved;
  bool exclusions_stored = false;
};

struct SettingsWindow {
  std::optional<SettingsDraft> draft;  // absent: closed
  BackgroundTask<SettingsSaveOutcome> saving;
};

// A fresh draft from the current `morphex` and the override in force
// (replacing an open one); ignored while a save runs.
void settings_gear_clicked(SettingsWindow& window, const AppliedSettings& applied, const GrainParams& params);
void settings_cancel_clicked(SettingsWindow& window);
void settings_save_clicked(SettingsWindow& window, const PresetContext& context);
bool settings_busy(const SettingsWindow& window);

// Once per frame: a finished save replaces the settings in force and closes
// the window. When the exclusions could not be stored (the error was shown)
// the old exclusions stay in force and the window stays open with the
// draft; the override, already written, is taken.
void poll_settings_window(SettingsWindow& window, AppliedSettings& applied);

// The save itself: the exclusions into `morphex` (a failure is logged and
// shown), the state handed back so the plug-in rebuilds its morph mask,
// then the override into the configuration file (or removed from it).
SettingsSaveOutcome save_settings(HostStateSlot& slot, const AppliedSettings& settings);

}  // namespace morvane::ui
