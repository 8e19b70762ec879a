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

// What a save wrote. A save that never ran (dropped by a state the host
// loaded itself, or one that threw) reports nothing written.
struct SettingsSaveOutcome {
  AppliedSettings saved;
  bool ran = false;
  bool exclusions_stored = false;
  bool override_written = false;  // to the configuration file, or removed from it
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

// Once per frame: a finished save puts in force what it stored, and only
// that, and closes the window once both were stored. Otherwise (the error
// was shown) the window stays open with the draft. A save that never ran
// changes nothing and keeps the draft, so Save can be pressed again.
void poll_settings_window(SettingsWindow& window, AppliedSettings& applied);

// The save itself: the exclusions into `morphex`, the state handed back so
// the plug-in rebuilds its morph mask, then the override into the
// configuration file (or removed from it). Failures are logged and shown
// together in one dialog.
SettingsSaveOutcome save_settings(HostStateSlot& slot, const AppliedSettings& settings);

}  // namespace morvane::ui
