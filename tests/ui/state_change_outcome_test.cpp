// A Settings Save or a pool Apply waits on the editor's state-change queue
// behind a job under way. What the editor then takes in force is what was
// stored; one that a state of the host's own dropped stored nothing, says so
// and keeps the user's edits for another try.
#include "ui/editor/preset_handlers.hpp"
#include "ui/file_pool/pool_apply.hpp"
#include "ui/settings/settings_window.hpp"

#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "ui/fake_host.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;

// A plug-in with its editor's queue held by a job under way (a slow preset
// load, say) until release().
class HeldQueue {
 public:
  HeldQueue() {
    EXPECT_TRUE(set_host_state_handle(*context.slot, host));
    auto started = std::make_shared<std::promise<void>>();
    auto begun = started->get_future();
    context.loads->submit(
        context.current,
        [started, gate = gate_.get_future().share()](std::optional<fs::path>&) {
          started->set_value();
          gate.wait();
        },
        "held job");
    begun.wait();
  }
  ~HeldQueue() { release(); }
  HeldQueue(const HeldQueue&) = delete;
  HeldQueue& operator=(const HeldQueue&) = delete;

  void release() {
    if (released_) return;
    released_ = true;
    gate_.set_value();
  }
  // As the editor's thread meets a state the host loads itself: every change
  // still queued is dropped, and the load waits for the job under way.
  // `until_dropped` returns once the change of interest has learnt it.
  void host_loads_a_state(const std::function<void()>& until_dropped) {
    auto load = std::async(std::launch::async, [this] {
      context.loads->supersede([this] { context.editor->drop_waiting(); });
    });
    until_dropped();
    release();
    load.get();
  }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};

 private:
  std::promise<void> gate_;
  bool released_ = false;
};

void set_host_field(testing::FakeHost& host, const std::string& field, std::optional<std::string> text) {
  auto state = host.state();
  if (text)
    state.fields[field] = *text;
  else
    state.fields.erase(field);
  host.set(state);
}

std::optional<std::uint32_t> stored_override() {
  auto text = read_config_key(kMaxVoicesOverrideKey, config_file_path());
  return text ? read_override_number(*text) : std::nullopt;
}

MorphExclusions host_exclusions(const testing::FakeHost& host) {
  return morph_exclusions_from_json(quant_path_text(host.state().fields.at("morphex")).value_or(""));
}

TEST(QueuedSettingsSave, InForceIsWhatTheSaveStored) {
  struct Case {
    const char* what;
    bool host_loads;        // a state of the host's own comes while the Save waits
    bool config_blocked;    // a folder stands where the configuration file belongs
    bool morphex_missing;   // the plug-in's state has no exclusion field
    bool override_taken;    // the new override in force (and in the file)
    bool exclusions_taken;  // the new exclusions in force (and in the state)
    bool error_shown;
  };
  const Case cases[] = {
      {"saved", false, false, false, true, true, false},
      {"dropped by a host load", true, false, false, false, false, false},
      {"configuration file refused", false, true, false, false, true, true},
      {"exclusions refused", false, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeHome home;
    testing::DialogCapture dialogs;
    testing::LogCapture log;
    HeldQueue queue;
    auto params = new_grain_params();
    params->morphex->replace(R"(["gain"])");
    set_host_field(*queue.host, "morphex", json_string_text(R"(["gain"])"));
    ASSERT_TRUE(write_config_key(kMaxVoicesOverrideKey, "12", config_file_path()));
    AppliedSettings applied{12, {"gain"}};
    const AppliedSettings before = applied;
    if (c.config_blocked) {
      fs::remove(config_file_path());
      fs::create_directory(config_file_path());
    }
    if (c.morphex_missing) set_host_field(*queue.host, "morphex", std::nullopt);

    SettingsWindow window;
    settings_gear_clicked(window, applied, *params);
    ASSERT_TRUE(window.draft);
    set_morph_key_checked(*window.draft, "gain", true);
    set_morph_key_checked(*window.draft, "pan", false);
    override_field_changed(*window.draft, "300");
    const SettingsDraft edited = *window.draft;
    ASSERT_NE(edited.settings, before);
    settings_save_clicked(window, queue.context);
    if (c.host_loads) {
      queue.host_loads_a_state([&] { window.saving.wait(); });
    } else {
      queue.release();
      window.saving.wait();
    }
    poll_settings_window(window, applied);

    EXPECT_FALSE(settings_busy(window));
    EXPECT_EQ(applied.max_voices_override,
              c.override_taken ? edited.settings.max_voices_override : before.max_voices_override);
    EXPECT_EQ(applied.morph_exclusions,
              c.exclusions_taken ? edited.settings.morph_exclusions : before.morph_exclusions);
    // What the editor shows is what the next instance and the plug-in read.
    if (c.config_blocked) {
      EXPECT_TRUE(fs::is_directory(config_file_path()));
    } else {
      EXPECT_EQ(stored_override(), applied.max_voices_override);
    }
    if (!c.morphex_missing) {
      EXPECT_EQ(host_exclusions(*queue.host), applied.morph_exclusions);
    }
    // Anything not stored keeps the window open with the user's edits.
    const bool all_stored = c.override_taken && c.exclusions_taken;
    EXPECT_EQ(window.draft.has_value(), !all_stored);
    if (window.draft) {
      EXPECT_EQ(*window.draft, edited);
    }
    EXPECT_EQ(dialogs.shown().size(), c.error_shown ? 1u : 0u);
    if (c.error_shown) {
      EXPECT_EQ(dialogs.shown()[0].title, "Save Settings Failed");
    }
    EXPECT_EQ(log.contains("morvane::ui::settings", "Settings save did not run"), c.host_loads);
    // A partial save says what it stored.
    EXPECT_EQ(log.contains("morvane::ui::settings", "Settings save stored the morph exclusions only"),
              c.exclusions_taken && !c.override_taken);
    EXPECT_EQ(log.contains("morvane::ui::settings", "Settings save stored the max voices override only"),
              c.override_taken && !c.exclusions_taken);
    if (!window.draft) continue;

    // Saved again once nothing stands in the way: all of it is stored and in force.
    if (c.config_blocked) fs::remove(config_file_path());
    if (c.morphex_missing) set_host_field(*queue.host, "morphex", json_string_text(R"(["gain"])"));
    settings_save_clicked(window, queue.context);
    window.saving.wait();
    poll_settings_window(window, applied);
    EXPECT_FALSE(window.draft);
    EXPECT_EQ(applied, edited.settings);
    EXPECT_EQ(stored_override(), applied.max_voices_override);
    EXPECT_EQ(host_exclusions(*queue.host), applied.morph_exclusions);
  }
}

// The override the window removes is removed from the file before it is no
// longer in force; a refused removal leaves it in force.
TEST(QueuedSettingsSave, RemovingTheOverrideTakesEffectOnlyOnceRemoved) {
  for (const bool config_blocked : {false, true}) {
    SCOPED_TRACE(config_blocked ? "configuration file refused" : "removed");
    testing::FakeHome home;
    testing::DialogCapture dialogs;
    HeldQueue queue;
    auto params = new_grain_params();
    ASSERT_TRUE(write_config_key(kMaxVoicesOverrideKey, "40", config_file_path()));
    AppliedSettings applied{40, {}};
    if (config_blocked) {
      fs::remove(config_file_path());
      fs::create_directory(config_file_path());
    }
    SettingsWindow window;
    settings_gear_clicked(window, applied, *params);
    set_override_checked(*window.draft, false);
    settings_save_clicked(window, queue.context);
    queue.release();
    window.saving.wait();
    poll_settings_window(window, applied);
    EXPECT_EQ(applied.max_voices_override, config_blocked ? std::optional<std::uint32_t>(40) : std::nullopt);
    EXPECT_EQ(window.draft.has_value(), config_blocked);
    EXPECT_EQ(dialogs.shown().size(), config_blocked ? 1u : 0u);
    if (!config_blocked) {
      EXPECT_EQ(stored_override(), std::nullopt);
    }
  }
}

TEST(QueuedPoolApply, NothingDroppedIsReportedAppliedAndTheListStays) {
  const std::string at_start = R"([{"path":"/a.wav","on":true}])";
  const std::string from_host = R"([{"path":"/h.wav","on":true}])";  // the host's own state
  const Pool edited = {{"/b1.wav", true}, {"/b2.wav", false}};
  struct Case {
    const char* what;
    bool host_loads;           // a state of the host's own comes while the Apply waits
    bool pool_field_missing;   // the store fails (and says so)
    bool reopened_meanwhile;   // the user opened the editor again and removed the first entry
    bool stored;
    bool editor_keeps_edits;   // an editor is open with the user's list, not taken as applied
  };
  const Case cases[] = {
      {"applied", false, false, false, true, false},
      {"dropped by a host load", true, false, false, false, true},
      {"dropped while the editor was open again", true, false, true, false, true},
      {"store refused", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::DialogCapture dialogs;
    testing::LogCapture log;
    HeldQueue queue;
    auto params = new_grain_params();
    params->flpool->replace(at_start);
    set_host_field(*queue.host, "flpool", json_string_text(at_start));
    if (c.pool_field_missing) set_host_field(*queue.host, "flpool", std::nullopt);

    std::optional<FilePoolEditor> editor = open_file_pool_editor(*params);
    editor->entries = edited;
    std::optional<PendingPoolApply> applying;
    PoolEditorAction action = PoolEditorKeep{};
    apply_clicked(*editor, action);
    act_on_pool_action(editor, action, queue.context, applying);
    ASSERT_FALSE(editor);
    ASSERT_TRUE(applying);
    Pool expected_list = edited;
    if (c.reopened_meanwhile) {
      file_pool_button_clicked(editor, *params, applying);
      ASSERT_TRUE(editor);
      EXPECT_EQ(editor->entries, edited);  // the list on its way shows
      remove_pool_entry(*editor, 0);
      expected_list.erase(expected_list.begin());
    }
    if (c.host_loads) {
      queue.host_loads_a_state([&] { applying->done.wait(); });
      params->flpool->replace(from_host);
    } else {
      queue.release();
      applying->done.wait();
    }
    const std::string in_force = params->flpool->read();
    EXPECT_EQ(applying->done.poll(), c.stored);
    poll_pool_apply(editor, *params, applying);

    EXPECT_FALSE(applying);
    EXPECT_EQ(queue.host->restored().size(), c.stored ? 1u : 0u);
    if (c.stored) {
      EXPECT_EQ(queue.host->state().fields.at("flpool"), json_string_text(pool_to_json(edited)));
    }
    EXPECT_EQ(editor.has_value(), c.editor_keeps_edits);
    if (editor) {
      EXPECT_EQ(editor->entries, expected_list);
      EXPECT_EQ(editor->entries_at_open, pool_from_json(in_force));
      EXPECT_TRUE(pool_edit_unsaved(*editor));
      pool_close_requested(*editor, false, action);  // closing asks before the list goes
      EXPECT_TRUE(editor->confirm_discard);
      EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));
    }
    EXPECT_EQ(log.contains("morvane::ui::file_pool", "File pool Apply did not run"), c.host_loads);
    EXPECT_EQ(dialogs.shown().size(), c.pool_field_missing ? 1u : 0u);
    if (!editor) continue;

    // Applied again: the host gets the list the editor kept.
    apply_clicked(*editor, action);
    act_on_pool_action(editor, action, queue.context, applying);
    applying->done.wait();
    EXPECT_EQ(applying->done.poll(), true);
    poll_pool_apply(editor, *params, applying);
    EXPECT_FALSE(editor);
    EXPECT_EQ(queue.host->state().fields.at("flpool"), json_string_text(pool_to_json(expected_list)));
  }
}

}  // namespace
}  // namespace morvane::ui
