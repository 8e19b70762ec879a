/*
 * Drives the file-pool editor through its free functions as the panel would: open it from pool
 * JSON or from GrainParams, click buttons, answer confirmation questions and poll the dialog
 * channel. The editor keeps `entries`, a copy `entries_at_open` for the unsaved check, and a
 * `file_exists` vector that each edit must keep the same length and order. Buttons that open file
 * dialogs start a thread whose result reaches the list only through poll_pool_dialog. Cancel,
 * close and apply yield a PoolEditorAction, which act_on_pool_action carries out; an apply hands
 * the pool JSON to the host off the editor thread and reports through PendingPoolApply.
 */
#include "ui/file_pool/pool_apply.hpp"
#include "ui/file_pool/pool_editor.hpp"
#include "ui/file_pool/pool_rows.hpp"

#include "platform/utf8_path.hpp"
#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/fake_host.hpp"
#include "ui/gated_host.hpp"
#include "ui/scripted_dialogs.hpp"
#include "utilities/file_pool/pool_files.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHost;
using testing::GatedHost;
using testing::LogCapture;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::write_bytes;

// Log target the pool editor writes to.
constexpr const char* kLog = "morvane::ui::file_pool";

std::vector<std::string> paths_of(const FilePoolEditor& editor) {
  std::vector<std::string> out;
  for (const auto& e : editor.entries) out.push_back(e.path);
  return out;
}

// Compares every field of the single pending question, so a wrong label or width is caught.
void expect_one_question(FilePoolEditor& editor, const ConfirmRequest& expected) {
  auto asked = pool_confirmations(editor);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question, expected.question);
  EXPECT_EQ(asked[0].id, expected.id);
  EXPECT_EQ(asked[0].message, expected.message);
  EXPECT_EQ(asked[0].cancel_label, expected.cancel_label);
  EXPECT_EQ(asked[0].confirm_label, expected.confirm_label);
  EXPECT_EQ(asked[0].button_width, expected.button_width);
}

class PoolEditor : public ::testing::Test {
 protected:
  PoolEditor() {
    // Only these three files exist; every other path in these tests is missing.
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) write_bytes(dir / name, "x");
  }
  std::string file(const char* name) const { return (dir / name).string(); }
  // Opens from serialized pool text, the same route the stored flpool text takes.
  FilePoolEditor open_with(const Pool& pool) { return open_file_pool_editor(pool_to_json(pool)); }
  // Runs the started operation to its end and takes its result.
  bool finish(FilePoolEditor& editor) {
    // poll_pool_dialog gives true while the editor still waits on its channel and false once it
    // has taken the result or seen the disconnect. A finished operation therefore gives false
    // here.
    editor.dialog_finished.wait();
    return poll_pool_dialog(editor);
  }

  TempFolder dir;
  ScriptedDialogs files;
  DialogCapture dialogs;
};

TEST_F(PoolEditor, AnEmptyOrInvalidPoolOpensEmpty) {
  // Empty text, an empty array, unparsable text and an entry without a path all open an empty
  // list. With no entries, Save and Clear are disabled, and Search In Folder is hidden since
  // nothing is missing.
  for (const char* text : {"", "[]", "not json", "[{\"on\": true}]"}) {
    auto editor = open_file_pool_editor(text);
    EXPECT_TRUE(editor.entries.empty()) << text;
    EXPECT_FALSE(pool_button_enabled(editor, PoolButton::SavePool));
    EXPECT_FALSE(pool_button_enabled(editor, PoolButton::Clear));
    EXPECT_TRUE(pool_button_enabled(editor, PoolButton::AddFiles));
    EXPECT_FALSE(pool_button_shown(editor, PoolButton::SearchInFolder));
    EXPECT_FALSE(poll_pool_dialog(editor));
  }
  auto params = new_grain_params();
  // Opening from params reads flpool, takes the baseline copy and checks each file on disk.
  params->flpool->replace(pool_to_json({{file("a.wav"), false}}));
  auto editor = open_file_pool_editor(*params);
  EXPECT_EQ(editor.entries, (Pool{{file("a.wav"), false}}));
  EXPECT_EQ(editor.entries_at_open, editor.entries);
  EXPECT_EQ(editor.file_exists, std::vector<bool>{true});
}

TEST_F(PoolEditor, RowsShowMissingOnAndOffFiles) {
  auto editor = open_with({{file("a.wav"), true}, {file("b.wav"), false}, {file("gone.wav"), true}});
  EXPECT_TRUE(pool_button_shown(editor, PoolButton::SearchInFolder));
  auto on = pool_row_view(editor, 0), off = pool_row_view(editor, 1), missing = pool_row_view(editor, 2);
  ASSERT_TRUE(on && off && missing);
  EXPECT_EQ(on->name, "a.wav");
  // On, off and missing rows differ in name colour; a missing row also gets a Locate button and a
  // FILE NOT FOUND line under its path.
  EXPECT_EQ(on->name_colour, (Color32{250, 248, 242, 255}));
  EXPECT_EQ(on->info_text, file("a.wav"));
  EXPECT_FALSE(on->show_locate);
  EXPECT_EQ(off->name_colour, (Color32{107, 106, 104, 110}));
  EXPECT_EQ(missing->name_colour, (Color32{220, 100, 95, 255}));
  EXPECT_TRUE(missing->show_locate);
  EXPECT_EQ(missing->info_text, file("gone.wav") + "\nFILE NOT FOUND");
  // An index past the end gives no view.
  EXPECT_FALSE(pool_row_view(editor, 3));
}

TEST_F(PoolEditor, EveryResultOfTheDialogChannelReachesTheWorkingList) {
  LogCapture log;
  auto editor = open_with({{file("a.wav"), true}, {(dir / "old" / "b.wav").string(), false}});
  ASSERT_EQ(editor.file_exists, (std::vector<bool>{true, false}));

  // Chosen files already in the list are skipped, and so is a path repeated within the choice; new
  // ones are appended after the existing rows.
  files.choose({file("c.wav"), file("a.wav"), file("c.wav")});
  pool_button_clicked(editor, PoolButton::AddFiles);
  EXPECT_FALSE(finish(editor));
  EXPECT_EQ(paths_of(editor), (std::vector<std::string>{file("a.wav"), (dir / "old" / "b.wav").string(), file("c.wav")}));
  EXPECT_EQ(editor.file_exists, (std::vector<bool>{true, false, true}));
  // The receiver is dropped once the operation has ended.
  EXPECT_FALSE(editor.dialog_receiver);

  // Search In Folder looks in the chosen folder for each missing entry's file name. b.wav is found
  // there, so its path is replaced and its off state kept.
  files.choose({dir.path()});
  pool_button_clicked(editor, PoolButton::SearchInFolder);
  finish(editor);
  // A chosen folder comes back with forward slashes (Windows' backslashes
  // replaced); the file's name is joined to it as the system joins names.
  std::string chosen = platform::utf8_of(dir.path());
  std::replace(chosen.begin(), chosen.end(), '\\', '/');
  EXPECT_EQ(editor.entries[1].path, platform::utf8_of(platform::path_from_utf8(chosen) / "b.wav"));
  EXPECT_FALSE(editor.entries[1].on);
  EXPECT_EQ(editor.file_exists, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(log.contains(kLog, "Relocated 1 missing pool files"));
  EXPECT_FALSE(pool_button_shown(editor, PoolButton::SearchInFolder));

  // An entry pushed by hand needs recompute_file_exists to keep the flags in step. The folder
  // holds no x.wav, so 0 is logged and the entry stays.
  editor.entries.push_back({"/nowhere/x.wav", true});
  recompute_file_exists(editor);
  files.choose({dir.path()});
  start_pool_dialog(editor, search_folder_thread);
  finish(editor);
  EXPECT_TRUE(log.contains(kLog, "Relocated 0 missing pool files"));
  EXPECT_EQ(editor.entries.back().path, "/nowhere/x.wav");

  files.choose({file("b.wav")});
  // Locate replaces the path of the given row, here the /nowhere entry, and marks it present.
  spawn_locate_dialog(editor, 3);
  finish(editor);
  EXPECT_EQ(editor.entries[3].path, file("b.wav"));
  EXPECT_TRUE(editor.file_exists[3]);

  auto before = editor.entries;
  files.choose({file("c.wav")});
  // A result for a row that no longer exists is ignored.
  spawn_locate_dialog(editor, 9);  // the list has become shorter meanwhile
  finish(editor);
  EXPECT_EQ(editor.entries, before);

  // A loaded pool replaces the whole list, and its flags are taken anew.
  write_bytes(dir / "list.mvpool", R"([["x.wav", false]])");
  files.choose({dir / "list.mvpool"});
  pool_button_clicked(editor, PoolButton::LoadPool);
  finish(editor);
  EXPECT_EQ(editor.entries, (Pool{{"x.wav", false}}));
  EXPECT_EQ(editor.file_exists, std::vector<bool>{false});
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PoolEditor, ADisconnectedChannelEndsTheWaitAndChangesNothing) {
  auto editor = open_with({{file("a.wav"), true}});
  const auto before = editor.entries;
  write_bytes(dir / "broken.mvpool", "pool");
  // Cancelled dialogs, a failed load and every Save Pool end without a message.
  files.cancel();
  pool_button_clicked(editor, PoolButton::AddFolder);
  EXPECT_FALSE(finish(editor));
  files.choose({dir / "broken.mvpool"});
  pool_button_clicked(editor, PoolButton::LoadPool);
  EXPECT_FALSE(finish(editor));
  files.choose({dir / "saved"});
  pool_button_clicked(editor, PoolButton::SavePool);
  EXPECT_FALSE(finish(editor));
  EXPECT_EQ(editor.entries, before);
  EXPECT_FALSE(editor.dialog_receiver);
  EXPECT_TRUE(fs::exists(dir / "saved.mvpool"));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Load Pool Failed");
}

TEST_F(PoolEditor, WaitsWhileTheOperationRunsAndTakesOnlyTheNewestResult) {
  auto editor = open_with({});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // A body held until `release` is set, so the editor is still waiting when it is polled.
  start_pool_dialog(editor, [released](PoolDialogSender sender) {
    released.wait();
    sender.send(AddFiles{{"/old.wav"}});
  });
  EXPECT_TRUE(poll_pool_dialog(editor));
  PoolEditorAction action = PoolEditorKeep{};
  pool_close_requested(editor, true, action);  // the backdrop does nothing while waiting
  EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));

  // A second click replaces the channel, so the first body's late send goes to a dropped receiver
  // and only /new.wav arrives.
  auto older = editor.dialog_finished;
  files.choose({"/new.wav"});
  pool_button_clicked(editor, PoolButton::AddFiles);  // replaces the channel
  release.set_value();
  older.wait();
  finish(editor);
  EXPECT_EQ(paths_of(editor), std::vector<std::string>{"/new.wav"});
}

TEST_F(PoolEditor, SavePoolWritesTheListAsItWasAtTheClick) {
  auto editor = open_with({{file("a.wav"), true}});
  std::promise<void> chosen;
  // The hook holds the dialog open while the row is removed. The written file still holds a.wav,
  // so Save takes the list at the click.
  platform::set_file_dialog_hook([&](const platform::FileDialogRequest&) {
    chosen.get_future().wait();
    return platform::FileDialogAnswer{{dir / "kept.mvpool"}};
  });
  pool_button_clicked(editor, PoolButton::SavePool);
  remove_pool_entry(editor, 0);
  chosen.set_value();
  editor.dialog_finished.wait();
  auto kept = load_pool_file(dir / "kept.mvpool");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.value(), (Pool{{file("a.wav"), true}}));
  platform::set_file_dialog_hook(nullptr);
}

TEST_F(PoolEditor, RemovalAsksUnlessAltIsHeld) {
  auto editor = open_with({{"/Samples/kick.wav", true}, {file("a.wav"), true}, {file("b.wav"), true}});
  // With Alt held, removal happens at once and the existence flags shrink with it.
  remove_clicked(editor, 2, true);
  EXPECT_EQ(editor.entries.size(), 2u);
  EXPECT_FALSE(editor.pending_remove);
  EXPECT_EQ(editor.file_exists.size(), 2u);

  PoolEditorAction action = PoolEditorKeep{};
  remove_clicked(editor, 0, false);
  // The question names the file by its file name only.
  expect_one_question(editor, {PoolQuestion::Remove, "file_pool_confirm_modal", "Remove kick.wav from the pool?",
                               "Cancel", "Remove", 110});
  // While a question is open, a backdrop close neither closes the editor nor asks about
  // discarding.
  pool_close_requested(editor, false, action);  // the editor's own backdrop is ignored meanwhile
  EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));
  EXPECT_FALSE(editor.confirm_discard);

  // No answer keeps the question pending. The answer built with the third flag set closes the
  // question and keeps the list; the one with the second flag set removes the row.
  answer_pool_question(editor, PoolQuestion::Remove, ConfirmAnswer::None, action);
  EXPECT_TRUE(editor.pending_remove);
  answer_pool_question(editor, PoolQuestion::Remove, confirm_answer(false, false, true), action);
  EXPECT_EQ(editor.entries.size(), 2u);
  EXPECT_FALSE(editor.pending_remove);

  remove_clicked(editor, 0, false);
  answer_pool_question(editor, PoolQuestion::Remove, confirm_answer(false, true, false), action);
  EXPECT_EQ(paths_of(editor), std::vector<std::string>{file("a.wav")});
  EXPECT_EQ(editor.file_exists, std::vector<bool>{true});

  // A stale index asks nothing, and with Alt held it removes nothing.
  remove_clicked(editor, 5, false);  // stale index
  EXPECT_TRUE(pool_confirmations(editor).empty());
  EXPECT_FALSE(editor.pending_remove);
  remove_clicked(editor, 5, true);
  EXPECT_EQ(editor.entries.size(), 1u);
}

TEST_F(PoolEditor, DropsFollowTheGapRules) {
  struct Case {
    std::size_t source, row;
    // The row spans y 10 to 30 with its centre at 20. At or below the centre, the gap is below the
    // row (row + 1); above it, the gap is the row itself. For source 0, row 2, y 25: gap 3 moves a
    // to the end. For source 2, row 0, y 20: gap 1 gives a, c, b. Gaps beside the source leave the
    // order unchanged.
    float y;  // the row spans 10 .. 30
    std::size_t gap;
    DropLine line;
    std::vector<const char*> order;
  };
  const Case cases[] = {
      {0, 2, 25, 3, DropLine::Bottom, {"b", "c", "a"}},  // lower half of the last row: last
      {0, 2, 15, 2, DropLine::Top, {"b", "a", "c"}},
      {0, 1, 15, 1, DropLine::Top, {"a", "b", "c"}},     // upper half of the next row: unchanged
      {1, 0, 25, 1, DropLine::Bottom, {"a", "b", "c"}},  // lower half of the row above: unchanged
      {1, 1, 25, 1, DropLine::None, {"a", "b", "c"}},    // its own row: nothing marked
      {2, 0, 10, 0, DropLine::Top, {"c", "a", "b"}},
      {2, 0, 20, 1, DropLine::Bottom, {"a", "c", "b"}},  // the centre belongs to the lower half
  };
  for (const auto& c : cases) {
    auto editor = open_with({{file("a.wav"), true}, {file("b.wav"), false}, {"/gone/c.wav", true}});
    auto target = pool_drop_target(c.source, c.row, c.y, 10, 30);
    EXPECT_EQ(target.gap, c.gap) << c.source << "->" << c.row << " at " << c.y;
    EXPECT_EQ(target.line, c.line) << c.source << "->" << c.row << " at " << c.y;
    reorder_pool_entry(editor, c.source, target.gap);
    std::vector<std::string> names, expected;
    for (const auto& e : editor.entries) names.push_back(fs::path(e.path).stem().string());
    for (const char* n : c.order) expected.push_back(n);
    EXPECT_EQ(names, expected) << c.source << "->" << c.row << " at " << c.y;
    // The existence flags move with their entries.
    for (std::size_t i = 0; i < editor.entries.size(); ++i)
      EXPECT_EQ(editor.file_exists[i], editor.entries[i].path != "/gone/c.wav");
  }
  auto editor = open_with({{file("a.wav"), true}});
  // A source or gap out of range leaves the list unchanged.
  reorder_pool_entry(editor, 3, 0);
  reorder_pool_entry(editor, 0, 4);
  EXPECT_EQ(paths_of(editor), std::vector<std::string>{file("a.wav")});
}

TEST_F(PoolEditor, CancelAsksOnlyWhenTheListChanged) {
  auto editor = open_with({{file("a.wav"), true}, {file("b.wav"), true}});
  PoolEditorAction action = PoolEditorKeep{};
  // An unchanged list closes at once without asking.
  cancel_clicked(editor, action);
  EXPECT_TRUE(std::holds_alternative<PoolEditorClose>(action));

  action = PoolEditorKeep{};
  set_pool_entry_on(editor, 1, false);
  // The unsaved check compares the list with the baseline by value, so a toggle undone by hand
  // counts as unchanged.
  set_pool_entry_on(editor, 1, true);  // undone by hand: unchanged
  EXPECT_FALSE(pool_edit_unsaved(editor));
  pool_close_requested(editor, false, action);
  EXPECT_TRUE(std::holds_alternative<PoolEditorClose>(action));

  action = PoolEditorKeep{};
  reorder_pool_entry(editor, 0, 2);
  EXPECT_TRUE(pool_edit_unsaved(editor));
  cancel_clicked(editor, action);
  EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));
  expect_one_question(editor, {PoolQuestion::Discard, "file_pool_cancel_confirm_modal",
                               "Discard changes to the file pool?", "Keep Editing", "Discard", 130});
  // Cancel keeps the editor and the changes. A later backdrop close asks again, and Confirm
  // closes.
  answer_pool_question(editor, PoolQuestion::Discard, ConfirmAnswer::Cancel, action);
  EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));
  EXPECT_FALSE(editor.confirm_discard);
  EXPECT_TRUE(pool_edit_unsaved(editor));  // the changes stay

  pool_close_requested(editor, false, action);
  EXPECT_TRUE(editor.confirm_discard);
  answer_pool_question(editor, PoolQuestion::Discard, ConfirmAnswer::Confirm, action);
  EXPECT_TRUE(std::holds_alternative<PoolEditorClose>(action));
}

TEST_F(PoolEditor, ClearAsksFirst) {
  auto editor = open_with({{file("a.wav"), true}, {"/gone.wav", true}});
  PoolEditorAction action = PoolEditorKeep{};
  // Clear asks first, and Cancel keeps both rows. Confirm empties the list and its flags but
  // leaves the editor open. On an empty list the button is disabled, so nothing is asked.
  pool_button_clicked(editor, PoolButton::Clear);
  expect_one_question(editor, {PoolQuestion::Clear, "file_pool_clear_modal", "Remove all files from the pool?",
                               "Cancel", "Clear All", 110});
  answer_pool_question(editor, PoolQuestion::Clear, ConfirmAnswer::Cancel, action);
  EXPECT_EQ(editor.entries.size(), 2u);
  pool_button_clicked(editor, PoolButton::Clear);
  answer_pool_question(editor, PoolQuestion::Clear, ConfirmAnswer::Confirm, action);
  EXPECT_TRUE(editor.entries.empty());
  EXPECT_TRUE(editor.file_exists.empty());
  EXPECT_FALSE(editor.confirm_clear);
  EXPECT_TRUE(std::holds_alternative<PoolEditorKeep>(action));
  pool_button_clicked(editor, PoolButton::Clear);  // disabled on an empty list
  EXPECT_FALSE(editor.confirm_clear);
}

TEST_F(PoolEditor, ApplyStoresThePoolOffTheEditorThread) {
  // GatedHost holds each caller until `open`, so the apply can be seen in flight.
  auto host = std::make_shared<GatedHost>();
  auto slot = new_host_state_slot();
  ASSERT_TRUE(set_host_state_handle(*slot, host));
  const PresetContext context{slot, std::make_shared<PersistedField>()};
  auto params = new_grain_params();

  std::optional<FilePoolEditor> editor;
  std::optional<PendingPoolApply> applying;
  // With no editor open, the button opens one from the params.
  file_pool_button_clicked(editor, *params, applying);
  ASSERT_TRUE(editor);
  files.choose({file("a.wav"), file("b.wav")});
  pool_button_clicked(*editor, PoolButton::AddFiles);
  finish(*editor);
  PoolEditorAction action = PoolEditorKeep{};
  apply_clicked(*editor, action);
  ASSERT_TRUE(std::holds_alternative<PoolEditorApply>(action));
  const std::string applied = std::get<PoolEditorApply>(action).pool_json;
  EXPECT_EQ(applied, pool_to_json({{file("a.wav"), true}, {file("b.wav"), true}}));

  // The editor closes at once and the apply waits on the host, so `done` is not yet ready.
  act_on_pool_action(editor, action, context, applying);  // returns while the host is held up
  EXPECT_FALSE(editor);
  ASSERT_TRUE(applying);
  host->wait_for_callers(1);
  EXPECT_FALSE(applying->done.poll());

  // Reopened before the host has the pool: the list being applied shows.
  file_pool_button_clicked(editor, *params, applying);
  EXPECT_EQ(editor->entries.size(), 2u);
  remove_pool_entry(*editor, 0);
  apply_clicked(*editor, action);
  const std::string second = std::get<PoolEditorApply>(action).pool_json;
  act_on_pool_action(editor, action, context, applying);

  host->open();
  applying->done.wait();
  EXPECT_EQ(applying->done.poll(), true);
  // The second Apply reaches the host after the first.
  ASSERT_EQ(host->restored().size(), 2u);
  // flpool is stored as the pool JSON in JSON string form, and the two applies arrive in click
  // order.
  EXPECT_EQ(host->restored()[0].fields.at("flpool"), json_string_text(applied));
  EXPECT_EQ(host->restored()[1].fields.at("flpool"), json_string_text(second));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PoolEditor, AFailedApplyIsReportedAndTheEditorClosesAllTheSame) {
  // With no host in the slot, the apply fails: `done` gives false, a box shows kHostNotAvailable,
  // and the editor has closed all the same.
  auto slot = new_host_state_slot();  // no host yet
  const PresetContext context{slot, std::make_shared<PersistedField>()};
  std::optional<FilePoolEditor> editor = open_with({});
  std::optional<PendingPoolApply> applying;
  act_on_pool_action(editor, PoolEditorApply{"[]"}, context, applying);
  EXPECT_FALSE(editor);
  applying->done.wait();
  EXPECT_EQ(applying->done.poll(), false);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Apply File Pool Failed");
  EXPECT_EQ(dialogs.shown()[0].text, kHostNotAvailable);

  editor = open_with({});
  // Keep leaves the editor open; Close closes it with no further box.
  act_on_pool_action(editor, PoolEditorKeep{}, context, applying);
  EXPECT_TRUE(editor);
  act_on_pool_action(editor, PoolEditorClose{}, context, applying);
  EXPECT_FALSE(editor);
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

}  // namespace
}  // namespace morvane::ui
