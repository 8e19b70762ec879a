#pragma once
// The Settings window's working copy and the rules of its fields. Only Save
// applies it (settings_window.hpp); Cancel drops it.
#include "ui/settings/applied_settings.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::ui {

struct SettingsDraft {
  std::string override_text;  // the Max Voices field
  AppliedSettings settings;   // the override's presence is the checkbox
  bool operator==(const SettingsDraft&) const = default;
};

// The field shows the override, or 64 without one.
SettingsDraft new_settings_draft(AppliedSettings settings);

// "Override max voices on open". Checking it reads the field (an unreadable
// text gives 64), clamps it to 1 .. 500, writes it back and makes it the
// override; unchecking drops the override and keeps the text.
bool override_checked(const SettingsDraft& draft);
void set_override_checked(SettingsDraft& draft, bool checked);

// The field (60 wide, greyed and read-only while the box is off) changed
// its text or lost the focus: a number is clamped, written back and, while
// the box is on, becomes the override; any other text stays as typed and
// changes nothing else.
bool override_field_enabled(const SettingsDraft& draft);
void override_field_changed(SettingsDraft& draft, std::string text);
// The field's text after an edit: a number clamped to 1 .. 500 in decimal,
// any other text as typed. The field shows it while it is being typed in.
std::string override_field_text(const std::string& typed);

// The exclusion checklist: a key is checked while it is not excluded.
bool morph_key_checked(const SettingsDraft& draft, std::string_view key);
void set_morph_key_checked(SettingsDraft& draft, std::string_view key, bool checked);

// The 24 (key, label) pairs: the first half in the left column, the rest in
// the right one, each in key order.
struct ChecklistColumns {
  std::vector<std::pair<std::string, std::string>> left, right;
};
ChecklistColumns morph_checklist_columns();

}  // namespace morvane::ui
