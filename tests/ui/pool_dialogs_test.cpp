/*
 * Checks the file-pool dialog threads. Each thread body opens a file dialog and then either sends
 * one PoolDialogResult over its channel or drops its sender, which the receiver sees as a
 * disconnect. ScriptedDialogs supplies the answer to each file dialog (a chosen path list or a
 * cancel) and records the requests, and DialogCapture collects the message boxes shown. `run`
 * calls a body on the test thread; start_pool_dialog is checked at the end for the threaded path.
 * Failures to add a folder or load a pool are reported both in a message box and in the file_pool
 * log.
 */
#include "ui/file_pool/pool_dialogs.hpp"

#include "support/dialog_capture.hpp"
#include "support/folder_modes.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/scripted_dialogs.hpp"
#include "utilities/file_pool/pool_files.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::LogCapture;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::read_bytes;
using testing::write_bytes;

// Runs a thread body to its end and gives what it sent.
std::optional<PoolDialogResult> run(const std::function<void(PoolDialogSender)>& body) {
  // The body gets the only sender by value, so the sender is gone once the body returns and the
  // receiver can only hold what was sent before that.
  auto channel = make_pool_dialog_channel();
  body(std::move(channel.sender));
  auto poll = channel.receiver.try_receive();
  if (!poll.message) {
    // Nothing received must mean the sender was dropped, not that it is still open.
    EXPECT_TRUE(poll.disconnected);
    return std::nullopt;
  }
  // A second poll must find the channel closed, so a body sends at most one message.
  EXPECT_TRUE(channel.receiver.try_receive().disconnected);
  return poll.message;
}

class PoolDialogs : public ::testing::Test {
 protected:
  TempFolder dir;
  ScriptedDialogs files;
  DialogCapture dialogs;
};

TEST_F(PoolDialogs, CancellingAnyDialogSendsNothing) {
  // One body per dialog; the lambdas fix locate's row index and save's pool.
  const std::function<void(PoolDialogSender)> bodies[] = {
      add_files_thread, add_folder_thread, [](PoolDialogSender s) { locate_file_thread(std::move(s), 3); },
      search_folder_thread, load_pool_thread, [](PoolDialogSender s) { save_pool_thread(std::move(s), {{"a.wav", true}}); }};
  for (const auto& body : bodies) {
    files.cancel();
    EXPECT_FALSE(run(body));
  }
  // Each body opened exactly one dialog, and a cancel shows no message box and writes nothing into
  // the folder.
  EXPECT_EQ(files.requests().size(), 6u);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PoolDialogs, DialogsCarryTheirFilters) {
  // Five cancels answer the five pick calls; only the recorded requests are checked.
  for (int i = 0; i < 5; ++i) files.cancel();
  (void)pick_audio_files();
  (void)pick_audio_file();
  (void)pick_folder_path();
  (void)pick_pool_file();
  (void)pick_pool_save_path();
  auto r = files.requests();
  ASSERT_EQ(r.size(), 5u);
  const std::vector<std::string> audio = {"wav", "aif", "aiff", "flac", "m4a", "mp3"};
  EXPECT_EQ(r[0].kind, platform::FileDialogKind::OpenFiles);
  EXPECT_EQ(r[0].filter_name, "Audio");
  EXPECT_EQ(r[0].extensions, audio);
  EXPECT_EQ(r[1].kind, platform::FileDialogKind::OpenFile);
  EXPECT_EQ(r[1].extensions, audio);
  EXPECT_EQ(r[2].kind, platform::FileDialogKind::ChooseFolder);
  EXPECT_TRUE(r[2].extensions.empty());
  EXPECT_EQ(r[3].filter_name, "Morvane File Pool");
  EXPECT_EQ(r[3].extensions, std::vector<std::string>{"mvpool"});
  EXPECT_EQ(r[4].kind, platform::FileDialogKind::SaveFile);
  EXPECT_EQ(r[4].default_name, "untitled.mvpool");
}

TEST_F(PoolDialogs, ChosenFilesAndFoldersAreSentBack) {
  files.choose({"/s/b.wav", "/s/a.wav"});
  auto added = run(add_files_thread);
  ASSERT_TRUE(added);
  // Paths come back in the order chosen, not sorted.
  EXPECT_EQ(std::get<AddFiles>(*added).paths, (std::vector<fs::path>{"/s/b.wav", "/s/a.wav"}));

  files.choose({"/s/found.wav"});
  auto located = run([](PoolDialogSender s) { locate_file_thread(std::move(s), 7); });
  ASSERT_TRUE(located);
  EXPECT_EQ(std::get<LocateFile>(*located).path, "/s/found.wav");
  EXPECT_EQ(std::get<LocateFile>(*located).index, 7u);

  files.choose({"D:\\Loops"});
  auto relocate = run(search_folder_thread);
  ASSERT_TRUE(relocate);
  // Backslashes in a chosen folder become forward slashes.
  EXPECT_EQ(std::get<RelocateFolder>(*relocate).folder, "D:/Loops");
}

TEST_F(PoolDialogs, AddFolderSendsTheFoldersAudioFiles) {
  // The extension match ignores case (b.WAV), notes.txt and .DS_Store are skipped, and a directory
  // named sub.wav is still taken. The result here comes out in name order.
  for (const char* f : {"b.WAV", "a.flac", "notes.txt", ".DS_Store"}) write_bytes(dir / f, "x");
  fs::create_directory(dir / "sub.wav");
  files.choose({dir.path()});
  auto added = run(add_folder_thread);
  ASSERT_TRUE(added);
  EXPECT_EQ(std::get<AddFiles>(*added).paths, (std::vector<fs::path>{dir / "a.flac", dir / "b.WAV", dir / "sub.wav"}));

  fs::create_directory(dir / "quiet");
  write_bytes(dir / "quiet" / "readme.md", "x");
  // A folder with no audio files sends an empty list rather than a failure.
  files.choose({dir / "quiet"});
  added = run(add_folder_thread);
  ASSERT_TRUE(added);
  EXPECT_TRUE(std::get<AddFiles>(*added).paths.empty());
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PoolDialogs, AFolderThatCannotBeListedIsReported) {
  LogCapture log;
  write_bytes(dir / "plain-file", "x");
  files.choose({dir / "plain-file"});
  EXPECT_FALSE(run(add_folder_thread));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Add Folder Failed");
  EXPECT_EQ(dialogs.shown()[0].text, "Not a directory (os error 20)");
  EXPECT_TRUE(log.contains("morvane::ui::file_pool", "Pool add folder failed: Not a directory (os error 20)"));

  // Only a permission failure gets the leading advice; other errors are shown as they are.
  EXPECT_EQ(add_folder_failure_text("Permission denied (os error 13)"),
            "The system blocked access to these files. Check the folder's permissions.\n\n"
            "Permission denied (os error 13)");
  EXPECT_EQ(add_folder_failure_text("Input/output error (os error 5)"), "Input/output error (os error 5)");
  // Runs only where folder modes really deny access. Access is given back before the check so the
  // temporary folder can be removed afterwards.
  if (testing::folder_modes_deny_access()) {
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    files.choose({dir / "locked"});
    EXPECT_FALSE(run(add_folder_thread));
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(dialogs.shown().back().text.rfind("The system blocked access to these files.", 0), 0u);
  }
}

TEST_F(PoolDialogs, LoadPoolSendsThePoolOrReportsTheReadersMessage) {
  // An entry is either an array starting with the path or an object with a path. `on` defaults to
  // true, and unknown keys such as x are ignored.
  write_bytes(dir / "good.mvpool", R"([["a.wav"], {"path": "b.wav"}, {"path": "c.wav", "on": false, "x": 1}])");
  files.choose({dir / "good.mvpool"});
  auto loaded = run(load_pool_thread);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(std::get<LoadedPool>(*loaded).pool, (Pool{{"a.wav", true}, {"b.wav", true}, {"c.wav", false}}));

  // Each text must fail to load; a duplicate key and bytes that are not UTF-8 count as failures
  // too.
  const std::pair<const char*, std::string> broken[] = {
      {"not json", "pool"},
      {"missing path", "[{\"on\": true}]"},
      {"empty entry", "[[]]"},
      {"wrong type", "[{\"path\": 5}]"},
      {"truncated", "[{\"path\": \"a.wav\""},
      {"duplicate", "[{\"path\": \"a\", \"path\": \"b\"}]"},
      {"not utf-8", "[[\"\xff\"]]"},
  };
  LogCapture log;
  for (const auto& [what, text] : broken) {
    auto path = dir / (std::string(what) + ".mvpool");
    write_bytes(path, text);
    files.choose({path});
    EXPECT_FALSE(run(load_pool_thread)) << what;
    // The dialog and the log carry exactly the message load_pool_file gives for the same file, and
    // the failed load leaves the file unchanged.
    auto expected = load_pool_file(path);
    ASSERT_FALSE(expected) << what;
    EXPECT_EQ(dialogs.shown().back().title, "Load Pool Failed") << what;
    EXPECT_EQ(dialogs.shown().back().text, expected.error()) << what;
    EXPECT_TRUE(log.contains("morvane::ui::file_pool", "Pool load failed: " + expected.error())) << what;
    EXPECT_EQ(read_bytes(path), text);
  }
  EXPECT_EQ(dialogs.shown().size(), std::size(broken));
}

TEST_F(PoolDialogs, SavePoolGivesNamesWithoutExtensionTheListExtension) {
  const Pool pool = {{"a.wav", true}};
  // A name without an extension gets .mvpool, a leading dot alone does not count as one, and a
  // name with an extension or a trailing dot is written as typed. A save sends no message.
  const std::pair<const char*, const char*> names[] = {
      {"drums", "drums.mvpool"}, {"drums.json", "drums.json"}, {".hidden", ".hidden.mvpool"}, {"list.", "list."}};
  for (const auto& [typed, written] : names) {
    files.choose({dir / typed});
    EXPECT_FALSE(run([&](PoolDialogSender s) { save_pool_thread(std::move(s), pool); }));
    EXPECT_TRUE(fs::exists(dir / written)) << typed;
  }
  files.choose({dir / "empty"});
  run([](PoolDialogSender s) { save_pool_thread(std::move(s), {}); });
  // An empty pool is written as an empty JSON array.
  EXPECT_EQ(read_bytes(dir / "empty.mvpool"), "[]");
  EXPECT_TRUE(dialogs.shown().empty());

  // A missing parent folder makes the save fail with a message box.
  files.choose({dir / "missing" / "x.mvpool"});
  run([&](PoolDialogSender s) { save_pool_thread(std::move(s), pool); });
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save Pool Failed");
}

TEST_F(PoolDialogs, AMessageForAGoneEditorIsDropped) {
  auto channel = make_pool_dialog_channel();
  { PoolDialogReceiver gone = std::move(channel.receiver); }
  // With the receiver gone, send reports false and the message is dropped.
  EXPECT_FALSE(channel.sender.send(AddFiles{{"/a.wav"}}));

  files.choose({"/s/a.wav"});
  // start_pool_dialog runs the body on its own thread. After `finished` is ready, the one message
  // is waiting and the channel is closed.
  auto started = start_pool_dialog(add_files_thread);
  started.finished.wait();
  auto poll = started.receiver.try_receive();
  ASSERT_TRUE(poll.message);
  EXPECT_EQ(std::get<AddFiles>(*poll.message).paths, std::vector<fs::path>{"/s/a.wav"});
  EXPECT_TRUE(started.receiver.try_receive().disconnected);
}

}  // namespace
}  // namespace morvane::ui
