/*
 * Tests the settings window's logic: the draft that edits the max-voices override and the
 * morph-exclusion checklist, the JSON form of the exclusions, saving, and opening the crash log. A
 * save runs as a background task on window.saving. Only poll_settings_window then copies the
 * outcome into the AppliedSettings and closes the draft on success, so tests wait on the task
 * before they poll. The exclusions go to the host's "morphex" field and the override goes to a
 * config key, and the two can succeed separately.
 */
#include "ui/settings/applied_settings.hpp"
#include "ui/settings/crash_log_opening.hpp"
#include "ui/settings/settings_draft.hpp"
#include "ui/settings/settings_window.hpp"

#include "platform/utf8_path.hpp"
#include "plugin/morph_keys.hpp"
#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "ui/fake_host.hpp"
#include "ui/gated_host.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/crash_log/crash_log.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHome;
using testing::FakeHost;
using testing::GatedHost;
using testing::LogCapture;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::read_bytes;
using testing::write_bytes;

TEST(SettingsDraft, MaxVoicesFieldRules) {
  auto draft = new_settings_draft({});
  EXPECT_EQ(draft.override_text, "64");
  EXPECT_FALSE(override_checked(draft));
  EXPECT_FALSE(override_field_enabled(draft));
  set_override_checked(draft, true);
  EXPECT_EQ(draft.settings.max_voices_override, 64u);
  EXPECT_TRUE(override_field_enabled(draft));

  struct Case {
    const char* typed;
    const char* shown;
    std::uint32_t override_after;
  };
  const Case cases[] = {
      {"0", "1", 1},     {"9999", "500", 500}, {"12x", "12x", 500}, {"", "", 500},
      {"+12", "12", 12}, {"-5", "-5", 12},     {" 7", " 7", 12},     {"4294967296", "4294967296", 12},
      {"500", "500", 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(override_field_text(c.typed), c.shown) << c.typed;  // what the field shows while typed in
    override_field_changed(draft, c.typed);
    EXPECT_EQ(draft.override_text, c.shown) << c.typed;
    EXPECT_EQ(draft.settings.max_voices_override, c.override_after) << c.typed;
  }

  set_override_checked(draft, false);
  EXPECT_FALSE(draft.settings.max_voices_override);
  EXPECT_EQ(draft.override_text, "500");  // the text stays
  override_field_changed(draft, "30");    // box off: written back, no override
  EXPECT_EQ(draft.override_text, "30");
  EXPECT_FALSE(draft.settings.max_voices_override);

  // Ticking the box while the text is unreadable resets both the text and the override to 64.
  for (const char* unreadable : {"abc", "+", "", "99999999999"}) {
    draft.override_text = unreadable;
    set_override_checked(draft, true);
    EXPECT_EQ(draft.override_text, "64") << unreadable;
    EXPECT_EQ(draft.settings.max_voices_override, 64u);
    set_override_checked(draft, false);
  }
  // The 1..500 clamp also applies when the box is ticked.
  draft.override_text = "0";
  set_override_checked(draft, true);
  EXPECT_EQ(draft.settings.max_voices_override, 1u);

  // An applied override above the typing limit of 500 is shown unchanged.
  EXPECT_EQ(new_settings_draft({750, {}}).override_text, "750");
}

// Exclusions are written as sorted, compact JSON. Parsing sorts and drops duplicates, and any
// malformed input gives an empty set: an empty string, a bare word, a non-string item, an object,
// or trailing text.
TEST(SettingsDraft, ExclusionsAsCompactJson) {
  EXPECT_EQ(morph_exclusions_json({}), "[]");
  EXPECT_EQ(morph_exclusions_json({"pan", "gain"}), R"(["gain","pan"])");
  EXPECT_EQ(morph_exclusions_from_json(R"( ["pan", "gain", "pan", "other"] )"),
            (MorphExclusions{"gain", "other", "pan"}));
  for (const char* broken : {"", "pan", "[\"pan\",1]", "{}", "[\"pan\"] x"})
    EXPECT_TRUE(morph_exclusions_from_json(broken).empty()) << broken;

  auto params = new_grain_params();
  params->morphex->replace(R"(["rate"])");
  EXPECT_EQ(read_morph_exclusions(*params), (AppliedSettings{std::nullopt, {"rate"}}));
}

// The 24 morph keys are split into two columns of 12. A tick means the key is not excluded, so
// unticking adds the key to the exclusions and ticking removes it.
TEST(SettingsDraft, ChecklistColumnsAndTicks) {
  auto columns = morph_checklist_columns();
  ASSERT_EQ(columns.left.size(), 12u);
  ASSERT_EQ(columns.right.size(), 12u);
  EXPECT_EQ(columns.left.front(), (std::pair<std::string, std::string>{"density", "Density"}));
  EXPECT_EQ(columns.left.back().first, "dur_scale");
  EXPECT_EQ(columns.right.front(), (std::pair<std::string, std::string>{"dur_s_rng", "Duration Range"}));
  EXPECT_EQ(columns.right.back().first, "gain");

  auto draft = new_settings_draft({std::nullopt, {"pan"}});
  EXPECT_FALSE(morph_key_checked(draft, "pan"));
  EXPECT_TRUE(morph_key_checked(draft, "gain"));
  set_morph_key_checked(draft, "pan", true);
  set_morph_key_checked(draft, "gain", false);
  EXPECT_EQ(draft.settings.morph_exclusions, MorphExclusions{"gain"});
}

class SettingsSave : public ::testing::Test {
 protected:
  SettingsSave() { EXPECT_TRUE(set_host_state_handle(*slot, host)); }
  std::string morphex() const { return host->state().fields.at("morphex"); }
  // Clicking save only starts the task; waiting and then polling is what applies the result and
  // closes the window.
  void save_and_settle() {
    settings_save_clicked(window, context);
    window.saving.wait();
    poll_settings_window(window, applied);
  }

  FakeHome home;
  DialogCapture dialogs;
  HostStateSlotHandle slot = new_host_state_slot();
  PresetContext context{slot, std::make_shared<PersistedField>()};
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  GrainParamsHandle params = new_grain_params();
  SettingsWindow window;
  AppliedSettings applied;
};

// A save stores the exclusions as a JSON string holding the array, restores the host state twice,
// writes the override to the config, and closes the draft. The test then unticks all keys and
// ticks them all again, and unticking the box removes the config key.
TEST_F(SettingsSave, SaveStoresTheExclusionsAndTheOverride) {
  settings_gear_clicked(window, applied, *params);
  ASSERT_TRUE(window.draft);
  set_morph_key_checked(*window.draft, "pan", false);
  set_override_checked(*window.draft, true);
  save_and_settle();
  EXPECT_FALSE(window.draft);
  EXPECT_EQ(applied, (AppliedSettings{64, {"pan"}}));
  EXPECT_EQ(morphex(), json_string_text(R"(["pan"])"));
  EXPECT_EQ(host->restored().size(), 2u);  // stored, then handed back again
  EXPECT_EQ(config_get(kMaxVoicesOverrideKey), "64");

  // All 24 unticked, then all ticked again; the box off removes the key.
  settings_gear_clicked(window, applied, *params);
  for (const auto& key : morph_keys) set_morph_key_checked(*window.draft, key.key, false);
  save_and_settle();
  // The stored field is a JSON string; unwrapping it gives the array text, which parses to all 24
  // keys.
  EXPECT_EQ(morph_exclusions_from_json(*quant_path_text(morphex())).size(), 24u);
  settings_gear_clicked(window, applied, *params);
  EXPECT_EQ(window.draft->override_text, "64");
  for (const auto& key : morph_keys) set_morph_key_checked(*window.draft, key.key, true);
  set_override_checked(*window.draft, false);
  save_and_settle();
  EXPECT_EQ(morphex(), json_string_text("[]"));
  EXPECT_FALSE(config_get(kMaxVoicesOverrideKey));
  EXPECT_EQ(applied, AppliedSettings{});
  EXPECT_TRUE(dialogs.shown().empty());
}

// Cancel throws the draft away: no host call, no config file, and the plug-in's field is
// untouched. The draft opened as text "12" because it is seeded from applied.
TEST_F(SettingsSave, CancelChangesNothing) {
  params->morphex->replace(R"(["gain"])");
  applied = {12, {"gain"}};
  settings_gear_clicked(window, applied, *params);
  EXPECT_EQ(*window.draft, (SettingsDraft{"12", {12, {"gain"}}}));
  set_morph_key_checked(*window.draft, "gain", true);
  set_morph_key_checked(*window.draft, "pan", false);
  override_field_changed(*window.draft, "300");
  settings_cancel_clicked(window);
  poll_settings_window(window, applied);
  EXPECT_FALSE(window.draft);
  EXPECT_EQ(applied, (AppliedSettings{12, {"gain"}}));
  EXPECT_TRUE(host->calls().empty());
  EXPECT_FALSE(fs::exists(config_file_path()));
  EXPECT_EQ(params->morphex->read(), R"(["gain"])");
}

// When the host state has no "morphex" field, the store fails with a dialog. The exclusions keep
// the plug-in's value, but the override was saved to the config and is applied. The draft stays
// open with its edits. A slot with no host fails the same way, naming kHostNotAvailable.
TEST_F(SettingsSave, AFailedStoreKeepsTheOldExclusionsAndTheWindow) {
  auto state = host->state();
  state.fields.erase("morphex");
  host->set(state);
  applied = {std::nullopt, {"gain"}};
  settings_gear_clicked(window, applied, *params);
  set_morph_key_checked(*window.draft, "rate", false);
  set_override_checked(*window.draft, true);
  const SettingsDraft edited = *window.draft;
  save_and_settle();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save Settings Failed");
  EXPECT_NE(dialogs.shown()[0].text.find("Morph exclusion field missing from plugin state"), std::string::npos);
  EXPECT_EQ(applied.morph_exclusions, MorphExclusions{"gain"});  // still what the plug-in has
  EXPECT_EQ(applied.max_voices_override, 64u);                   // the override was written
  EXPECT_EQ(config_get(kMaxVoicesOverrideKey), "64");
  ASSERT_TRUE(window.draft);
  EXPECT_EQ(*window.draft, edited);

  auto no_host = new_host_state_slot();
  settings_save_clicked(window, PresetContext{no_host, std::make_shared<PersistedField>()});
  window.saving.wait();
  poll_settings_window(window, applied);
  EXPECT_EQ(dialogs.shown().back().text.find(kHostNotAvailable) != std::string::npos, true);
  EXPECT_EQ(applied.morph_exclusions, MorphExclusions{"gain"});
}

// GatedHost holds the host call until open() is called. Meanwhile the window reports busy, polling
// returns without blocking, and both cancel and gear clicks leave the draft as edited. Once the
// gate opens, the save completes normally.
TEST_F(SettingsSave, SaveNeverWaitsOnTheHost) {
  auto gated = std::make_shared<GatedHost>();
  ASSERT_TRUE(set_host_state_handle(*slot, gated));
  settings_gear_clicked(window, applied, *params);
  set_morph_key_checked(*window.draft, "amp", false);
  settings_save_clicked(window, context);
  gated->wait_for_callers(1);
  EXPECT_TRUE(settings_busy(window));
  poll_settings_window(window, applied);
  settings_cancel_clicked(window);                 // ignored while saving
  settings_gear_clicked(window, applied, *params);  // likewise
  ASSERT_TRUE(window.draft);
  EXPECT_EQ(window.draft->settings.morph_exclusions, MorphExclusions{"amp"});
  gated->open();
  window.saving.wait();
  poll_settings_window(window, applied);
  EXPECT_FALSE(window.draft);
  EXPECT_EQ(applied.morph_exclusions, MorphExclusions{"amp"});
}

// Puts a fake xdg-open on a PATH that names only the temporary bin folder, so removing the script
// leaves no opener at all. Declaring bin before path lets its folder exist when PATH is set.
class CrashLogOpening : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in opener is an xdg-open script; Windows opens files through the shell";
#endif
  }
  // A stand-in for xdg-open that records its argument and ends with `status`.
  void fake_opener(int status) {
    // The script writes its first argument, with no newline, into "opened", then exits with the
    // given status.
    write_bytes(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (bin / "opened").string() + "'\nexit " +
                                      std::to_string(status) + "\n");
    // owner_all includes execute, which the shell needs in order to run the script.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  }

  FakeHome home;
  TempFolder bin;
  ScopedEnv path{"PATH", platform::utf8_of(bin.path()).c_str()};
  DialogCapture dialogs;
};

// With no crash log on disk, a note is shown and the opener is never started.
TEST_F(CrashLogOpening, WithoutACrashLogItSaysSo) {
  fake_opener(0);
  spawn_open_crash_log().wait();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Crash Log");
  EXPECT_EQ(dialogs.shown()[0].text, "No crash log has been written: the plugin has not crashed here.");
  EXPECT_FALSE(fs::exists(bin / "opened"));
}

// An existing log is handed to the opener and no dialog appears. A non-zero exit, or no opener at
// all, instead shows the path and logs once. The log file itself is never changed.
TEST_F(CrashLogOpening, OpensTheFileOrNamesItsPath) {
  auto file = crash_log::crash_log_path();
  write_bytes(file, "\n==== record\n");
  fake_opener(0);
  spawn_open_crash_log().wait();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(read_bytes(bin / "opened"), file.string());

  LogCapture log;
  fake_opener(4);
  spawn_open_crash_log().wait();
  fs::remove(bin / "xdg-open");
  spawn_open_crash_log().wait();  // no handler at all
  ASSERT_EQ(dialogs.shown().size(), 2u);
  for (const auto& shown : dialogs.shown()) {
    EXPECT_EQ(shown.title, "Crash Log");
    EXPECT_EQ(shown.text, "The crash log lives at:\n" + file.string());
  }
  EXPECT_TRUE(log.contains("morvane::ui::settings", "Could not open the crash log: xdg-open exited with status 4"));
  EXPECT_EQ(log.for_target("morvane::ui::settings").size(), 2u);
  EXPECT_EQ(read_bytes(file), "\n==== record\n");
}

}  // namespace
}  // namespace morvane::ui
