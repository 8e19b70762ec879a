/*
 * Exercises the editor handlers that save and load the pitch-quantization TOML text. A fake host
 * sits in the state slot, file dialogs are scripted and message dialogs are captured. Each test
 * checks four things: the bytes on disk, the file-dialog requests, the error dialogs and log
 * lines, and the host's "qntcst" field together with how often the state was restored. Saves and
 * loads finish on a background task, so each test waits on that task before it checks anything.
 */
#include "ui/editor/handlers.hpp"

#include "platform/utf8_path.hpp"

#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/os_errors.hpp"
#include "ui/fake_host.hpp"
#include "ui/scripted_dialogs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHost;
using testing::LogCapture;
using testing::ScriptedDialogs;
using testing::read_bytes;
using testing::missing_folder_text;
using testing::write_bytes;

// The state's text of a path: a JSON string (Windows' backslashes escaped).
std::string json_quoted(const fs::path& path) { return nlohmann::json(platform::utf8_of(path)).dump(); }

// Log target under which the handlers file their failures; LogCapture lookups and per-target
// counts use it.
constexpr const char* kLog = "morvane::ui::editor::handlers";
// Well-formed one-line TOML with a trailing newline, so a byte comparison proves the text is
// written exactly as given.
const std::string kGrids = "custom1 = [0, 3, 7]\n";

// Members are built in declaration order, so the slot and the host exist before the constructor
// installs the host. The ScriptedDialogs and DialogCapture members intercept dialogs for the whole
// test.
class QuantFile : public ::testing::Test {
 protected:
  QuantFile() { EXPECT_TRUE(set_host_state_handle(*slot, host)); }
  // The handlers re-apply the host state after a save or load ends, so this count shows whether,
  // and how often, that happened.
  int restores() const { return static_cast<int>(host->restored().size()); }
  // The at() call throws if the field is absent. An untouched field reads "\"\"", the JSON form of
  // an empty string.
  std::string qntcst() const { return host->state().fields.at("qntcst"); }

  testing::TempFolder dir;
  HostStateSlotHandle slot = new_host_state_slot();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  ScriptedDialogs files;
  DialogCapture dialogs;
};

// Malformed text is refused before any work starts. Both calls return false, leave the task
// invalid, ask for no file and make no host call. Each shows one syntax dialog whose text is a
// fixed header followed by a non-empty parser message.
TEST_F(QuantFile, TextThatIsNotTomlIsNeverSaved) {
  BackgroundTask<bool> started;
  EXPECT_FALSE(save_quant_text(slot, "custom1 = [0,", dir / "q.toml", &started));
  EXPECT_FALSE(save_quant_text_as(slot, "= 3", &started));
  EXPECT_FALSE(started.valid());
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].title, "TOML Syntax Error");
  EXPECT_EQ(dialogs.shown()[0].text.rfind("TOML syntax error:\n\n", 0), 0u);
  EXPECT_GT(dialogs.shown()[0].text.size(), std::string("TOML syntax error:\n\n").size());
  EXPECT_FALSE(fs::exists(dir / "q.toml"));
  EXPECT_TRUE(files.requests().empty());
  EXPECT_TRUE(host->calls().empty());
}

// An existing regular current file is overwritten in place without a dialog. The state is restored
// once and the stored path is left alone.
TEST_F(QuantFile, SaveWritesTheCurrentFileAndReappliesTheState) {
  auto path = dir / "q.toml";
  write_bytes(path, "old");
  BackgroundTask<bool> started;
  ASSERT_TRUE(save_quant_text(slot, kGrids, path, &started));
  started.wait();
  EXPECT_EQ(read_bytes(path), kGrids);
  EXPECT_EQ(restores(), 1);
  EXPECT_TRUE(files.requests().empty());
  EXPECT_EQ(qntcst(), "\"\"");  // the path stays as it was
}

// Each of three current paths forces a Save dialog: none, a file without the .toml extension, and
// a folder named *.toml. Each dialog is scripted to cancel.
TEST_F(QuantFile, SaveWithoutASafeCurrentFileAsksForOne) {
  write_bytes(dir / "notes.txt", "keep");
  fs::create_directory(dir / "folder.toml");
  for (std::optional<fs::path> current : {std::optional<fs::path>{}, std::optional<fs::path>{dir / "notes.txt"},
                                          std::optional<fs::path>{dir / "folder.toml"}}) {
    // An answer is queued before each call, so every request is met by exactly one cancel.
    files.cancel();
    BackgroundTask<bool> started;
    // The call returns false here, yet a task still runs for the dialog, which is why the test
    // waits on it.
    EXPECT_FALSE(save_quant_text(slot, kGrids, current, &started));
    started.wait();
  }
  ASSERT_EQ(files.requests().size(), 3u);
  for (const auto& r : files.requests()) {
    EXPECT_EQ(r.kind, platform::FileDialogKind::SaveFile);
    EXPECT_EQ(r.filter_name, "TOML File");
    EXPECT_EQ(r.default_name, "custom_quantization.toml");
    // The chosen name is used as typed, with no .toml added; the Save As test depends on this.
    EXPECT_FALSE(r.append_default_extension);
  }
  EXPECT_EQ(restores(), 3);  // each cancel re-applies the state once
  // The non-TOML current file is never written over.
  EXPECT_EQ(read_bytes(dir / "notes.txt"), "keep");
  EXPECT_TRUE(dialogs.shown().empty());
}

// Save As writes to the chosen path exactly, even with no extension. It stores that path as a
// JSON-quoted string in qntcst.
TEST_F(QuantFile, SaveAsWritesTheChosenNameUnchangedAndStoresIt) {
  files.choose({dir / "grids"});
  BackgroundTask<bool> started;
  ASSERT_TRUE(save_quant_text_as(slot, kGrids, &started));
  started.wait();
  EXPECT_EQ(read_bytes(dir / "grids"), kGrids);
  EXPECT_EQ(qntcst(), json_quoted(dir / "grids"));
  EXPECT_EQ(restores(), 2);  // the stored path, then the refresh
}

// A path inside a folder that does not exist lets the save start (true) but makes the write fail.
// The OS error text is both shown and logged, and the failed path is not stored.
TEST_F(QuantFile, AFailedSaveIsReported) {
  LogCapture log;
  files.choose({dir / "missing" / "q.toml"});
  BackgroundTask<bool> started;
  ASSERT_TRUE(save_quant_text_as(slot, kGrids, &started));
  started.wait();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save TOML Failed");
  EXPECT_EQ(dialogs.shown()[0].text, missing_folder_text());
  EXPECT_TRUE(log.contains(kLog, "TOML file save failed: " + missing_folder_text()));
  EXPECT_EQ(qntcst(), "\"\"");
}

// A readable file is loaded and its path is stored. Three broken files follow: unterminated TOML,
// a file with stray bytes after valid TOML, and one that does not exist. Each shows the same hint
// dialog and logs once, and none of them changes the stored path or the restore count.
TEST_F(QuantFile, LoadStoresAReadableFileAndRefusesBrokenOnes) {
  write_bytes(dir / "good.toml", kGrids);
  files.choose({dir / "good.toml"});
  spawn_load_quant_file(slot).wait();
  EXPECT_EQ(qntcst(), json_quoted(dir / "good.toml"));
  EXPECT_EQ(restores(), 2);

  LogCapture log;
  const std::pair<const char*, std::string> broken[] = {
      {"unclosed.toml", "custom1 = [0, 3"}, {"binary.toml", "custom1 = [0]\n\xff\xfe"}, {"missing.toml", ""}};
  for (const auto& [name, text] : broken) {
    // "missing.toml" is never created, so its load meets an absent file.
    if (std::string(name) != "missing.toml") write_bytes(dir / name, text);
    files.choose({dir / name});
    spawn_load_quant_file(slot).wait();
    EXPECT_EQ(dialogs.shown().back().title, "Load TOML Failed") << name;
    EXPECT_EQ(dialogs.shown().back().text,
              "This loads pitch quantization grids (.toml files).\nTo load sounds, use the File Pool.");
  }
  // One dialog and one log entry come from each broken file; the good load added none.
  EXPECT_EQ(dialogs.shown().size(), std::size(broken));
  EXPECT_EQ(log.for_target(kLog).size(), std::size(broken));
  EXPECT_EQ(qntcst(), json_quoted(dir / "good.toml"));
  EXPECT_EQ(restores(), 2);

  files.cancel();
  spawn_load_quant_file(slot).wait();
  // A cancelled load dialog still re-applies the state once, just as the cancelled saves do.
  EXPECT_EQ(restores(), 3);
  // The load dialog uses a different filter name from the save dialog's "TOML File".
  EXPECT_EQ(files.requests().back().filter_name, "TOML");
}

// With no host in the slot, a refresh only logs the kHostNotAvailable error. Applying the file
// pool both logs and shows a dialog.
TEST(QuantFileWithoutHost, RefreshOnlyLogs) {
  LogCapture log;
  DialogCapture dialogs;
  auto slot = new_host_state_slot();
  refresh_quant_grids(*slot);
  EXPECT_TRUE(log.contains(kLog, std::string("Failed to refresh TOML file: ") + kHostNotAvailable));
  EXPECT_TRUE(dialogs.shown().empty());
  apply_file_pool(*slot, "[]");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Apply File Pool Failed");
  EXPECT_TRUE(log.contains(kLog, std::string("Pool apply failed: ") + kHostNotAvailable));
}

}  // namespace
}  // namespace morvane::ui
