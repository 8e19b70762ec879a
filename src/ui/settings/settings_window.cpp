/*
 * Runs the Settings window's life cycle. The gear makes a draft and Cancel drops it. Save copies
 * the draft's settings into a task on the editor's state-change queue. Once per frame,
 * poll_settings_window takes a finished outcome into the applied settings. Each click handler
 * returns early while `saving` holds a task, so only one save runs at a time and the draft cannot
 * be replaced under it. save_settings stores its two parts independently and reports each one.
 */
#include "ui/settings/settings_window.hpp"

#include <exception>
#include <functional>

#include "ui/editor/handlers.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/general/error_dialog.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::settings";
constexpr const char* kSaveFailedTitle = "Save Settings Failed";

// One part of the save; one that throws stored nothing, and says why, while
// what the other part stored is still reported.
Status attempt(const std::function<Status()>& part) {
  // Any exception becomes a failed Status instead of leaving save_settings, so the remaining parts
  // still run.
  try {
    return part();
  } catch (const std::exception& e) {
    return failure(e.what());
  } catch (...) {
    return failure("unknown error");
  }
}

const char* what_was_stored(const SettingsSaveOutcome& outcome) {
  // This is only called when the two parts were not both stored, so at most one is true and
  // checking them in order names it.
  if (outcome.exclusions_stored) return "the morph exclusions only";
  if (outcome.override_written) return "the max voices override only";
  return "nothing";
}

}  // namespace

void settings_gear_clicked(SettingsWindow& window, const AppliedSettings& applied, const GrainParams& params) {
  if (settings_busy(window)) return;
  // The exclusions come from the current `morphex` text, while the override comes from the
  // settings in force.
  AppliedSettings settings = read_morph_exclusions(params);
  settings.max_voices_override = applied.max_voices_override;
  window.draft = new_settings_draft(std::move(settings));
}

void settings_cancel_clicked(SettingsWindow& window) {
  if (!settings_busy(window)) window.draft.reset();
}

void settings_save_clicked(SettingsWindow& window, const PresetContext& context) {
  if (!window.draft || settings_busy(window)) return;
  // The settings are copied now, so edits made after Save do not change what is saved.
  AppliedSettings settings = window.draft->settings;
  // The outcome with ran false is what the task reports if the queued change never runs, and poll
  // then keeps the draft.
  window.saving = queue_state_change<SettingsSaveOutcome>(
      context, [slot = context.slot, settings] { return save_settings(*slot, settings); },
      SettingsSaveOutcome{.saved = settings, .ran = false}, "Settings save", kSaveFailedTitle);
}

// The window is busy exactly while `saving` holds a task. poll_settings_window empties it once a
// result arrives.
bool settings_busy(const SettingsWindow& window) { return window.saving.valid(); }

void poll_settings_window(SettingsWindow& window, AppliedSettings& applied) {
  // Nothing is returned until the task has finished.
  auto outcome = window.saving.poll();
  if (!outcome) return;
  // Emptying the task first ends the busy state whatever the outcome, so the window is enabled
  // again.
  window.saving = {};
  if (!outcome->ran) {
    MV_LOG_WARN(kLog, "Settings save did not run: nothing was stored, the window keeps its edits");
    return;
  }
  // Each part is put in force only if it was stored. For example, if the exclusions are stored but
  // the override fails, the applied exclusions change, the override stays and the window stays
  // open.
  if (outcome->exclusions_stored) applied.morph_exclusions = std::move(outcome->saved.morph_exclusions);
  if (outcome->override_written) applied.max_voices_override = outcome->saved.max_voices_override;
  if (outcome->exclusions_stored && outcome->override_written) {
    window.draft.reset();
  } else {
    MV_LOG_WARN(kLog, "Settings save stored {}: the window keeps its edits", what_was_stored(*outcome));
  }
}

SettingsSaveOutcome save_settings(HostStateSlot& slot, const AppliedSettings& settings) {
  SettingsSaveOutcome outcome{.saved = settings, .ran = true};
  std::string failures;
  // The exclusions go first, then the grids are refreshed from the handed-back state, and then the
  // configuration file is written.
  const Status stored =
      attempt([&] { return store_morph_exclusions(slot, morph_exclusions_json(settings.morph_exclusions)); });
  outcome.exclusions_stored = stored.ok();
  if (!stored) {
    MV_LOG_WARN(kLog, "Morph exclusions could not be stored: {}", stored.error());
    failures = "The morph exclusions could not be saved:\n\n" + stored.error();
  }
  const Status refreshed = attempt([&] {
    refresh_quant_grids(slot);
    return success();
  });
  // A failed refresh is only logged. It does not count in the outcome or appear in the dialog.
  if (!refreshed) MV_LOG_WARN(kLog, "Quantization grids could not be refreshed: {}", refreshed.error());
  // Written here rather than through config_set, which only logs a failure:
  // the override counts as in force only once the file holds it.
  const Status written = attempt([&] {
    // Without an override, the key is removed from the file instead of written.
    return settings.max_voices_override
               ? write_config_key(kMaxVoicesOverrideKey, std::to_string(*settings.max_voices_override),
                                  config_file_path())
               : remove_config_key(kMaxVoicesOverrideKey, config_file_path());
  });
  outcome.override_written = written.ok();
  if (!written) {
    MV_LOG_WARN(kLog, "Max voices override could not be written: {}", written.error());
    if (!failures.empty()) failures += "\n\n";
    failures += "The max voices override could not be saved:\n\n" + written.error();
  }
  // Both failures appear in one dialog, separated by a blank line.
  if (!failures.empty()) show_error_dialog(kSaveFailedTitle, failures);
  return outcome;
}

}  // namespace morvane::ui
