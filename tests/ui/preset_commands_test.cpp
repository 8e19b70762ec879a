/*
 * Tests the preset commands (save, save as, load, load from a dialog, revert, stepping and Init
 * Patch) and the file-swap helpers, each run against a FakeHost through a PresetContext that holds
 * a host-state slot and the current-preset field. Each command returns a future that the test
 * waits on before it checks the files, the host's state and calls, the dialogs captured by
 * DialogCapture, the file requests recorded by ScriptedDialogs, and the log records under kLog.
 * Where a command fails, the tests expect a dialog and a log record, with the current preset and
 * the host state left as they were. Init Patch needs the editor thread, which serve_editor_until
 * runs.
 */
#include "ui/editor/preset_handlers.hpp"

#include "preset/metadata.hpp"
#include "support/dialog_capture.hpp"
#include "support/folder_modes.hpp"
#include "support/log_capture.hpp"
#include "support/os_errors.hpp"
#include "ui/editor_thread.hpp"
#include "ui/fake_host.hpp"
#include "ui/scripted_dialogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <system_error>
#include <vector>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHost;
using testing::LogCapture;
using testing::ScriptedDialogs;
using testing::missing_folder_text;
using testing::read_bytes;
using testing::write_bytes;

// The log target the handlers write to; failure checks look here for messages such as "Preset
// saving failed: " followed by the OS text.
constexpr const char* kLog = "morvane::ui::editor::preset_handlers";

// The framework-like state with amp set, so a file or host state can be told apart by its amp
// alone.
HostState state_with_amp(float amp) {
  HostState s = testing::framework_like_state();
  s.params["amp"] = amp;
  return s;
}

class PresetCommands : public ::testing::Test {
 protected:
  // Fills context in the body, after host exists; the host starts at amp 0.25, so any save writes
  // 0.25.
  PresetCommands() {
    context.slot = new_host_state_slot();
    context.current = std::make_shared<PersistedField>();
    EXPECT_TRUE(set_host_state_handle(*context.slot, host));
  }
  // Reads amp back from a file on disk; a failed load is recorded and returns -1, which no test
  // expects.
  float amp_in(const fs::path& preset) {
    auto loaded = preset::load_preset_file(preset);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? std::get<float>(loaded.value().state.params.at("amp")) : -1.f;
  }
  float host_amp() { return std::get<float>(host->state().params.at("amp")); }

  testing::FakeHome home;
  testing::TempFolder dir;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(state_with_amp(0.25f));
  PresetContext context;
  DialogCapture dialogs;
  ScriptedDialogs files;
};

// The file holds amp 0.75 and the name Old. After the save, the backup holds those exact bytes,
// the name becomes the file stem Pad, the other metadata and created carry over, modified changes,
// and amp is the host's 0.25.
TEST_F(PresetCommands, SaveKeepsABackupAndTheOverwrittenFilesTexts) {
  auto pad = dir / "Pad.mvp";
  write_bytes(pad, R"({"name": "Old", "category": "Keys", "description": "d", "author": "me", "tags": ["a"],
                      "created": "2001-01-01T00:00:00Z", "version": "1.3.1", "params": {"amp": {"f32": 0.75}}})");
  const std::string before = read_bytes(pad);
  set_current_preset(context.current, pad);
  save_current_preset(context).wait();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(read_bytes(backup_path(pad)), before);
  auto saved = preset::load_preset_file(pad);
  ASSERT_TRUE(saved);
  const auto& meta = saved.value().metadata;
  EXPECT_EQ(meta.name, "Pad");
  EXPECT_EQ(meta.category, "Keys");
  EXPECT_EQ(meta.description, "d");
  EXPECT_EQ(meta.author, "me");
  EXPECT_EQ(meta.tags, std::vector<std::string>{"a"});
  EXPECT_EQ(meta.created, "2001-01-01T00:00:00Z");
  EXPECT_NE(meta.modified, "2001-01-01T00:00:00Z");
  EXPECT_EQ(amp_in(pad), 0.25f);
  EXPECT_TRUE(files.requests().empty());
}

TEST_F(PresetCommands, SaveOverAFileThatIsNoPresetBacksItUpAndStartsFresh) {
  auto pad = dir / "Pad.mvp";
  write_bytes(pad, "not json");
  set_current_preset(context.current, pad);
  // Unreadable contents are backed up byte for byte, and a new preset is written whose created
  // equals its modified.
  save_current_preset(context).wait();
  EXPECT_EQ(read_bytes(backup_path(pad)), "not json");
  auto saved = preset::load_preset_file(pad);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.value().metadata.created, saved.value().metadata.modified);
}

TEST_F(PresetCommands, SaveAsOpensInTheCurrentFolderWithTheCurrentName) {
  auto pad = dir / "Pad.mvp";
  set_current_preset(context.current, pad);
  files.choose({dir / "Other.mvp"});
  // Other.mvp did not exist before, so Save As leaves no backup beside it, points the current
  // preset at it and writes the host's amp into it.
  spawn_save_preset_as(context).wait();
  ASSERT_EQ(files.requests().size(), 1u);
  const auto request = files.requests()[0];
  EXPECT_EQ(request.kind, platform::FileDialogKind::SaveFile);
  EXPECT_EQ(request.filter_name, "Morvane Preset");
  EXPECT_EQ(request.extensions, std::vector<std::string>{"mvp"});
  EXPECT_TRUE(request.append_default_extension);
  EXPECT_EQ(request.default_name, "Pad.mvp");
  EXPECT_EQ(request.start_folder, dir.path());
  EXPECT_FALSE(fs::exists(backup_path(dir / "Other.mvp")));
  EXPECT_EQ(context.current->read(), (dir / "Other.mvp").string());
  EXPECT_EQ(amp_in(dir / "Other.mvp"), 0.25f);

  // With no current preset, the dialog offers untitled.mvp in the home preset folder; cancelling
  // changes nothing and is not reported as a failure.
  clear_current_preset(context.current);
  files.cancel();
  save_current_preset(context).wait();  // no current preset: Save As
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[1].default_name, "untitled.mvp");
  EXPECT_EQ(files.requests()[1].start_folder, home.presets());
  EXPECT_EQ(context.current->read(), "");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetCommands, SaveAsksWhereTheCurrentPresetIsNoPlaceToWriteTo) {
  fs::create_directory(dir / "Folder.mvp");
  write_bytes(dir / "notes.txt", "keep me");
  // These paths lack the .mvp extension or are a directory; the dangling link below joins them
  // where links can be made. Save must open a Save As dialog for each one instead of writing, and
  // the cancel keeps the current preset as it was.
  std::vector<fs::path> unsafe_paths{dir / "notes.txt", dir / "Folder.mvp", dir / "NoExtension"};
  std::error_code no_links;  // Wine makes no symbolic links
  // The error_code overload does not throw, so where links cannot be made the dangling case is
  // left out.
  fs::create_symlink(dir / "elsewhere" / "x.mvp", dir / "dangling.mvp", no_links);
  if (!no_links) unsafe_paths.push_back(dir / "dangling.mvp");
  for (const fs::path& unsafe : unsafe_paths) {
    set_current_preset(context.current, unsafe);
    files.cancel();
    save_current_preset(context).wait();
    EXPECT_EQ(files.requests().back().kind, platform::FileDialogKind::SaveFile) << unsafe;
    EXPECT_EQ(context.current->read(), unsafe.string());
  }
  EXPECT_EQ(files.requests().size(), unsafe_paths.size());
  EXPECT_EQ(read_bytes(dir / "notes.txt"), "keep me");
  EXPECT_TRUE(fs::is_directory(dir / "Folder.mvp"));
  // Writing through the dangling link would have needed elsewhere; it must still not exist.
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetCommands, AFailedSaveReportsAndChangesNothing) {
  LogCapture log;
  // The chosen folder does not exist, so the write fails with the OS missing-folder text, which is
  // shown and logged, and the current preset stays Before.mvp.
  auto target = dir / "missing-folder" / "Pad.mvp";
  set_current_preset(context.current, dir / "Before.mvp");
  files.choose({target});
  spawn_save_preset_as(context).wait();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save Preset Failed");
  EXPECT_EQ(dialogs.shown()[0].text, missing_folder_text());
  EXPECT_TRUE(log.contains(kLog, "Preset saving failed: " + missing_folder_text()));
  EXPECT_EQ(context.current->read(), (dir / "Before.mvp").string());
}

TEST_F(PresetCommands, AnUnwritableFolderLosesNoFile) {
  if (!testing::folder_modes_deny_access()) GTEST_SKIP() << "a folder's mode cannot stop writes here";
  auto pad = dir / "Pad.mvp";
  ASSERT_TRUE(preset::write_preset_file(pad, state_with_amp(0.5f), {}));
  const std::string before = read_bytes(pad);
  // Read and search only: the existing file stays readable, but no new file can be made in the
  // folder.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  set_current_preset(context.current, pad);
  save_current_preset(context).wait();
  // Restored before any ASSERT, so a failure cannot leave the temp folder unremovable.
  fs::permissions(dir.path(), fs::perms::owner_all);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save Preset Failed");
  // The original bytes survive the failed save.
  EXPECT_EQ(read_bytes(pad), before);
}

TEST_F(PresetCommands, BrokenPresetsAreReportedAndTheRunningStateIsUntouched) {
  const std::pair<const char*, std::string> broken[] = {
      {"empty", ""},
      {"truncated", "{\"version\": \"1.3.1\", \"par"},
      {"wrong types", "{\"version\": 1, \"params\": {}}"},
      {"duplicate keys", "{\"version\": \"1\", \"version\": \"1\", \"params\": {}}"},
      {"deep", "{\"version\": \"1\", \"params\": {\"a\": " + std::string(200, '[') + std::string(200, ']') + "}}"},
      {"missing version", "{\"params\": {}}"},
      {"bad value", "{\"version\": \"1\", \"params\": {\"amp\": {\"f32\": \"loud\"}}}"},
  };
  LogCapture log;
  set_current_preset(context.current, dir / "Current.mvp");
  // Each broken text, including 200 nested arrays, must fail with the same error load_preset_file
  // gives; that error is shown and logged, and the file is left as written.
  for (const auto& [what, text] : broken) {
    auto path = dir / (std::string(what) + ".mvp");
    write_bytes(path, text);
    spawn_load_preset(context, path).wait();
    auto expected = preset::load_preset_file(path);
    ASSERT_FALSE(expected) << what;
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().title, "Load Preset Failed") << what;
    EXPECT_EQ(dialogs.shown().back().text, expected.error()) << what;
    EXPECT_TRUE(log.contains(kLog, "Preset loading failed: " + expected.error())) << what;
    EXPECT_EQ(read_bytes(path), text);
  }
  // One dialog per case, no state ever handed to the host, and the current preset still
  // Current.mvp.
  EXPECT_EQ(dialogs.shown().size(), std::size(broken));
  EXPECT_TRUE(host->restored().empty());
  EXPECT_EQ(context.current->read(), (dir / "Current.mvp").string());
}

TEST_F(PresetCommands, LoadingHandsThePresetToTheHost) {
  auto pad = dir / "Pad.mvp";
  HostState saved = state_with_amp(0.125f);
  // The file carries a curpre field naming another file. The host must receive the state without
  // it, and the current preset becomes the file actually loaded.
  saved.fields["curpre"] = "\"/somewhere/else.mvp\"";
  ASSERT_TRUE(preset::write_preset_file(pad, saved, {}));
  files.choose({pad});
  spawn_load_preset_dialog(context).wait();
  ASSERT_EQ(host->restored().size(), 1u);
  EXPECT_EQ(host_amp(), 0.125f);
  EXPECT_EQ(host->restored()[0].fields.count("curpre"), 0u);
  EXPECT_EQ(context.current->read(), pad.string());
  EXPECT_EQ(files.requests()[0].kind, platform::FileDialogKind::OpenFile);
  EXPECT_EQ(files.requests()[0].start_folder, home.presets());

  // The second dialog opens in the folder of the now-current preset, dir; cancelling it restores
  // nothing and shows no dialog.
  files.cancel();
  spawn_load_preset_dialog(context).wait();
  EXPECT_EQ(files.requests()[1].start_folder, dir.path());
  EXPECT_EQ(host->restored().size(), 1u);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetCommands, RevertSwapsWithTheBackupAndLoadsIt) {
  auto pad = dir / "Pad.mvp";
  set_current_preset(context.current, pad);
  // Pad.mvp has no backup yet, so the revert fails with this dialog.
  spawn_revert_preset(context).wait();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Revert Failed");
  EXPECT_EQ(dialogs.shown()[0].text, "No backup found for this preset");

  // The first save writes a new Pad.mvp, so only the second leaves a backup: the file holds 0.5
  // and the backup 0.25.
  save_current_preset(context).wait();  // 0.25
  host->set(state_with_amp(0.5f));
  save_current_preset(context).wait();  // 0.5, backup 0.25
  // Revert swaps the file and its backup and loads the result (file 0.25, backup 0.5, host 0.25);
  // the second revert swaps them back.
  spawn_revert_preset(context).wait();
  EXPECT_EQ(amp_in(pad), 0.25f);
  EXPECT_EQ(amp_in(backup_path(pad)), 0.5f);
  EXPECT_EQ(host_amp(), 0.25f);
  EXPECT_EQ(context.current->read(), pad.string());
  spawn_revert_preset(context).wait();
  EXPECT_EQ(amp_in(pad), 0.5f);
  EXPECT_EQ(host_amp(), 0.5f);
  EXPECT_FALSE(fs::exists(dir / "Pad.mvp.swap"));
  EXPECT_EQ(dialogs.shown().size(), 1u);

  // With no current preset, revert does nothing and shows no dialog.
  clear_current_preset(context.current);
  spawn_revert_preset(context).wait();
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(SwapFiles, RenamesThroughASwapFileThatMustNotExist) {
  testing::TempFolder dir;
  auto a = dir / "Pad.mvp", b = dir / "Pad.mvp.bak";
  write_bytes(a, "new");
  write_bytes(b, "old");
  // Exchanges the two files through Pad.mvp.swap; swap_files then swaps them back.
  ASSERT_TRUE(swap_files_by_renames(a, b));
  EXPECT_EQ(read_bytes(a), "old");
  EXPECT_EQ(read_bytes(b), "new");
  ASSERT_TRUE(swap_files(a, b));
  EXPECT_EQ(read_bytes(a), "new");

  write_bytes(dir / "Pad.mvp.swap", "stranded");
  // A leftover swap file blocks the swap with this error, and nothing is renamed: the stranded
  // file and both originals keep their bytes.
  auto blocked = swap_files_by_renames(a, b);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "A swap file from an earlier revert is in the way: " + (dir / "Pad.mvp.swap").string());
  EXPECT_EQ(read_bytes(dir / "Pad.mvp.swap"), "stranded");
  EXPECT_EQ(read_bytes(a), "new");
  EXPECT_EQ(read_bytes(b), "old");

  // A missing first file fails with the OS missing-file text.
  auto missing = swap_files_by_renames(dir / "none.mvp", b);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), testing::missing_file_text());
  // backup_path appends .bak to a .mvp path and .mvp.bak to a path without that extension.
  EXPECT_EQ(backup_path("a.b.mvp"), "a.b.mvp.bak");
  EXPECT_EQ(backup_path("/p/Pad"), "/p/Pad.mvp.bak");
}

TEST_F(PresetCommands, QuickStepsMoveOnePresetEach) {
  for (float amp : {0.1f, 0.2f, 0.3f}) {
    // Amp times ten, truncated, gives the names P1, P2 and P3.
    auto name = "P" + std::to_string(static_cast<int>(amp * 10)) + ".mvp";
    ASSERT_TRUE(preset::write_preset_file(dir / name, state_with_amp(amp), {}));
  }
  set_current_preset(context.current, dir / "P1.mvp");
  // All three steps are started before any wait, yet each moves one on from where the one before
  // ended: P2, P3, then a wrap to P1.
  auto first = spawn_step_preset(context, 1);
  auto second = spawn_step_preset(context, 1);
  auto third = spawn_step_preset(context, 1);
  first.wait();
  second.wait();
  third.wait();
  ASSERT_EQ(host->restored().size(), 3u);  // P2, P3, then P1
  EXPECT_EQ(std::get<float>(host->restored()[0].params.at("amp")), 0.2f);
  EXPECT_EQ(std::get<float>(host->restored()[1].params.at("amp")), 0.3f);
  EXPECT_EQ(host_amp(), 0.1f);
  EXPECT_EQ(context.current->read(), (dir / "P1.mvp").string());
  EXPECT_TRUE(dialogs.shown().empty());

  // From P1, a backward step wraps to the last file, P3.
  spawn_step_preset(context, -1).wait();
  EXPECT_EQ(host_amp(), 0.3f);
}

// However a load fails, the arrows go on stepping from the current preset,
// never from the file that failed.
TEST_F(PresetCommands, AFailedLoadLeavesTheCurrentPresetAndTheArrowsStart) {
  const testing::TempFolder elsewhere;
  // Broken.mvp lies outside dir, and P2.mvp in dir is broken too, so every entry fails: picking
  // the outside file in a dialog, loading it directly, and a +1 step from P1 onto P2.
  const fs::path outside = elsewhere / "Broken.mvp";
  write_bytes(outside, "broken");
  const std::pair<const char*, std::function<std::shared_future<void>()>> failing_loads[] = {
      {"Load From File", [&] {
         files.choose({outside});
         return spawn_load_preset_dialog(context);
       }},
      {"list entry", [&] { return spawn_load_preset(context, outside); }},
      {"next arrow onto a broken preset", [&] { return spawn_step_preset(context, 1); }},
  };
  for (float amp : {0.1f, 0.3f}) {
    auto name = "P" + std::to_string(static_cast<int>(amp * 10)) + ".mvp";
    ASSERT_TRUE(preset::write_preset_file(dir / name, state_with_amp(amp), {}));
  }
  write_bytes(dir / "P2.mvp", "broken");
  LogCapture log;
  for (const auto& [what, load] : failing_loads) {
    SCOPED_TRACE(what);
    // Each round starts from P1 and amp 0.25 and records the counts so far, so only this round's
    // dialogs and restores are compared.
    set_current_preset(context.current, dir / "P1.mvp");
    host->set(state_with_amp(0.25f));
    const std::size_t restored = host->restored().size();
    const std::size_t shown = dialogs.shown().size();
    load().wait();
    EXPECT_EQ(dialogs.shown().size(), shown + 1);
    EXPECT_EQ(host->restored().size(), restored);
    EXPECT_EQ(context.current->read(), (dir / "P1.mvp").string());

    spawn_step_preset(context, -1).wait();  // from P1: the last one, P3
    // The step after the failure adds no dialog and loads P3.
    EXPECT_EQ(dialogs.shown().size(), shown + 1);
    EXPECT_EQ(host_amp(), 0.3f);
    EXPECT_EQ(context.current->read(), (dir / "P3.mvp").string());
  }
  spawn_revert_preset(context).wait();  // no backup
  // Each failure's record names the line that logged it.
  const auto records = log.for_target(kLog);
  // One record for each failed load plus one for the revert without a backup; the backward steps
  // that succeed add none under this target.
  ASSERT_EQ(records.size(), std::size(failing_loads) + 1);
  for (const auto& r : records) {
    EXPECT_EQ(fs::path(r.file).filename(), "preset_handlers.cpp") << r.message;
    EXPECT_GT(r.line, 0) << r.message;
  }
}

TEST_F(PresetCommands, InitPatchResetsEveryParameterThroughGestures) {
  auto params = new_grain_params();
  set_current_preset(context.current, dir / "Pad.mvp");
  HostState before = host->state();
  // Runs the editor's queued work against the host until the Init Patch future completes.
  testing::serve_editor_until(context, host, spawn_init_patch(context, params));
  auto calls = host->calls();
  auto table = parameter_table(*params);
  ASSERT_EQ(table.size(), 438u);
  // One get_state and one set_state, then begin, set to the default normalized value, and end for
  // each of the 438 parameters, in table order.
  ASSERT_EQ(calls.size(), 2 + 3 * table.size());
  EXPECT_EQ(calls[0], "get_state");
  EXPECT_EQ(calls[1], "set_state");
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(calls[2 + 3 * i], "begin " + table[i].id);
    EXPECT_EQ(calls[3 + 3 * i], fmt::format("set {} {}", table[i].id, table[i].param->default_normalized_value()));
    EXPECT_EQ(calls[4 + 3 * i], "end " + table[i].id);
  }
  // flpool becomes the quoted [] text while qntcst and morphex keep their values, and the current
  // preset is cleared.
  EXPECT_EQ(host->state().fields.at("flpool"), "\"[]\"");
  EXPECT_EQ(host->state().fields.at("qntcst"), before.fields.at("qntcst"));
  EXPECT_EQ(host->state().fields.at("morphex"), before.fields.at("morphex"));
  EXPECT_EQ(context.current->read(), "");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(InitPatch, BeforeTheWindowOpensTwoDialogsAndNothingChanges) {
  DialogCapture dialogs;
  PresetContext context{new_host_state_slot(), std::make_shared<PersistedField>("/p/Pad.mvp")};
  auto params = new_grain_params();
  // No host handle is set on this slot, so Init Patch shows these two failures in this order and
  // leaves the current preset at /p/Pad.mvp.
  spawn_init_patch(context, params).wait();
  EXPECT_FALSE(context.editor->wait_for_work(std::chrono::milliseconds(0)));  // nothing for the editor
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].title, "Apply File Pool Failed");
  EXPECT_EQ(dialogs.shown()[1].title, "Init Patch Failed");
  EXPECT_EQ(dialogs.shown()[1].text, kHostNotAvailable);
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
}

}  // namespace
}  // namespace morvane::ui
