#include "ui/settings/settings_window.hpp"

#include "ui/editor/handlers.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/general/error_dialog.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::settings";
constexpr const char* kSaveFailedTitle = "Save Settings Failed";

}  // namespace

void settings_gear_clicked(SettingsWindow& window, const AppliedSettings& applied, const GrainParams& params) {
  if (settings_busy(window)) return;
  AppliedSettings settings = read_morph_exclusions(params);
  settings.max_voices_override = applied.max_voices_override;
  window.draft = new_settings_draft(std::move(settings));
}

void settings_cancel_clicked(SettingsWindow& window) {
  if (!settings_busy(window)) window.draft.reset();
}

void settings_save_clicked(SettingsWindow& window, const PresetContext& context) {
  if (!window.draft || settings_busy(window)) return;
  AppliedSettings settings = window.draft->settings;
  window.saving = queue_state_change<SettingsSaveOutcome>(
      context, [slot = context.slot, settings] { return save_settings(*slot, settings); },
      SettingsSaveOutcome{settings, false}, "Settings save", kSaveFailedTitle);
}

bool settings_busy(const SettingsWindow& window) { return window.saving.valid(); }

void poll_settings_window(SettingsWindow& window, AppliedSettings& applied) {
  auto outcome = window.saving.poll();
  if (!outcome) return;
  window.saving = {};
  if (outcome->exclusions_stored) {
    applied = std::move(outcome->saved);
    window.draft.reset();
  } else {
    applied.max_voices_override = outcome->saved.max_voices_override;
  }
}

SettingsSaveOutcome save_settings(HostStateSlot& slot, const AppliedSettings& settings) {
  SettingsSaveOutcome outcome{settings, false};
  auto stored = store_morph_exclusions(slot, morph_exclusions_json(settings.morph_exclusions));
  outcome.exclusions_stored = stored.ok();
  if (!stored) {
    MV_LOG_WARN(kLog, "Morph exclusions could not be stored: {}", stored.error());
    show_error_dialog(kSaveFailedTitle, "The morph exclusions could not be saved:\n\n" + stored.error());
  }
  refresh_quant_grids(slot);
  if (settings.max_voices_override)
    config_set(kMaxVoicesOverrideKey, std::to_string(*settings.max_voices_override));
  else
    config_remove(kMaxVoicesOverrideKey);
  return outcome;
}

}  // namespace morvane::ui
