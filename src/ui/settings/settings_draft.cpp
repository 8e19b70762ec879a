/*
 * Keeps the Settings draft's field text and the settings it edits in step. Text stays as typed
 * unless it reads as a number. A number is clamped to 1 .. 500 and written back into the field.
 * The override follows that number only while its checkbox is on.
 */
#include "ui/settings/settings_draft.hpp"

#include "plugin/morph_keys.hpp"

namespace morvane::ui {

SettingsDraft new_settings_draft(AppliedSettings settings) {
  // With no override the field shows 64, so checking the box without typing gives 64.
  std::string text = settings.max_voices_override ? std::to_string(*settings.max_voices_override) : "64";
  return {std::move(text), std::move(settings)};
}

bool override_checked(const SettingsDraft& draft) { return draft.settings.max_voices_override.has_value(); }

void set_override_checked(SettingsDraft& draft, bool checked) {
  if (!checked) {
    draft.settings.max_voices_override.reset();
    return;
  }
  // For example, a field of "abc" gives 64, and a field of "900" gives 500, so the field then
  // reads "500".
  std::uint32_t voices = clamp_max_voices(read_override_number(draft.override_text).value_or(64));
  draft.override_text = std::to_string(voices);
  draft.settings.max_voices_override = voices;
}

bool override_field_enabled(const SettingsDraft& draft) { return override_checked(draft); }

void override_field_changed(SettingsDraft& draft, std::string text) {
  // For example, typing "0" turns the field into "1", and with the box on the override becomes 1.
  // Typing "12a" stays as typed and leaves the override alone.
  draft.override_text = override_field_text(text);
  auto number = read_override_number(draft.override_text);
  // With the box off, a number is still written back into the text, but the override stays absent.
  if (number && override_checked(draft)) draft.settings.max_voices_override = clamp_max_voices(*number);
}

std::string override_field_text(const std::string& typed) {
  const auto number = read_override_number(typed);
  return number ? std::to_string(clamp_max_voices(*number)) : typed;
}

bool morph_key_checked(const SettingsDraft& draft, std::string_view key) {
  return !draft.settings.morph_exclusions.contains(std::string(key));
}

void set_morph_key_checked(SettingsDraft& draft, std::string_view key, bool checked) {
  if (checked)
    draft.settings.morph_exclusions.erase(std::string(key));
  else
    draft.settings.morph_exclusions.insert(std::string(key));
}

ChecklistColumns morph_checklist_columns() {
  auto all = morph_parameter_list();
  // The left column takes the extra key when the count is odd: 24 keys split 12 and 12, and 5 keys
  // split 3 and 2.
  std::size_t left = (all.size() + 1) / 2;
  ChecklistColumns columns;
  columns.left.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(left));
  columns.right.assign(all.begin() + static_cast<std::ptrdiff_t>(left), all.end());
  return columns;
}

}  // namespace morvane::ui
