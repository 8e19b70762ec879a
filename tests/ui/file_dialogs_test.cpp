/*
 * Tests the Linux file dialog path. zenity_file_dialog_arguments builds the command line from a
 * FileDialogRequest. show_file_dialog runs the zenity found on PATH and turns its printed lines
 * and exit status into chosen paths or no answer, while a hook set with set_file_dialog_hook
 * answers in its place. FakeZenity puts a scripted zenity first on PATH to check both the
 * arguments and the parsing.
 */
#include "platform/file_dialogs.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace morvane::platform {
namespace {
using testing::ScopedEnv;
using testing::TempFolder;
using testing::read_bytes;
using testing::write_bytes;

TEST(FileDialogs, ZenityArgumentsCarryFilterStartFolderAndName) {
  FileDialogRequest save;
  save.kind = FileDialogKind::SaveFile;
  save.filter_name = "Morvane Preset";
  save.extensions = {"mvp"};
  save.default_name = "Pad.mvp";
  save.start_folder = "/home/u/Presets";
  // Each extension is listed in lower and upper case, and the start folder and default name join
  // into one --filename.
  EXPECT_EQ(zenity_file_dialog_arguments(save),
            (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                      "--filename=/home/u/Presets/Pad.mvp", "--file-filter=Morvane Preset | *.mvp *.MVP"}));

  FileDialogRequest open_many;
  open_many.kind = FileDialogKind::OpenFiles;
  open_many.filter_name = "Audio";
  open_many.extensions = {"wav", "mp3"};
  // Choosing many files asks for a newline separator, so a path containing a space stays whole.
  EXPECT_EQ(zenity_file_dialog_arguments(open_many),
            (std::vector<std::string>{"zenity", "--file-selection", "--multiple", "--separator=\n",
                                      "--file-filter=Audio | *.wav *.WAV *.mp3 *.MP3"}));

  FileDialogRequest folder;
  folder.kind = FileDialogKind::ChooseFolder;
  EXPECT_EQ(zenity_file_dialog_arguments(folder),
            (std::vector<std::string>{"zenity", "--file-selection", "--directory"}));
}

// A stand-in zenity on PATH that records its arguments, prints a scripted
// answer and ends with a scripted status.
class FakeZenity {
 public:
  // The temp folder goes before the inherited PATH, so this script is found ahead of any installed
  // zenity.
  FakeZenity() : path_env_("PATH", (dir_.path().string() + ":" + std::getenv("PATH")).c_str()) {}
  void answer(const std::string& output, int status) {
    write_bytes(dir_ / "out", output);
    auto script = dir_ / "zenity";
    // The script writes one argument per line to args, prints the scripted output and exits with
    // the scripted status. It is rewritten for every answer.
    write_bytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (dir_ / "args").string() +
                            "\"\ncat \"" + (dir_ / "out").string() + "\"\nexit " + std::to_string(status) + "\n");
    chmod(script.c_str(), 0755);
  }
  std::string args() const { return read_bytes(dir_ / "args"); }

 private:
  TempFolder dir_;
  ScopedEnv path_env_;
};

TEST(FileDialogs, RunsZenityAndReadsItsAnswer) {
  FakeZenity zenity;
  FileDialogRequest save;
  save.kind = FileDialogKind::SaveFile;
  save.filter_name = "Morvane Preset";
  save.extensions = {"mvp"};
  save.default_name = "untitled.mvp";
  save.append_default_extension = true;

  // A path with spaces and shell punctuation comes back as literal text, and
  // append_default_extension adds .mvp because the path lacks it.
  zenity.answer("/x/with space; rm -rf ~\n", 0);
  auto chosen = show_file_dialog(save);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->front(), "/x/with space; rm -rf ~.mvp");
  EXPECT_EQ(zenity.args(), "--file-selection\n--save\n--confirm-overwrite\n--filename=untitled.mvp\n"
                           "--file-filter=Morvane Preset | *.mvp *.MVP\n");

  // An extension in another case counts as present, so nothing is appended.
  zenity.answer("/x/Pad.MVP\n", 0);
  EXPECT_EQ(show_file_dialog(save)->front(), "/x/Pad.MVP");

  FileDialogRequest many;
  many.kind = FileDialogKind::OpenFiles;
  zenity.answer("/a.wav\n/b c.wav\n", 0);
  EXPECT_EQ(*show_file_dialog(many), (std::vector<std::filesystem::path>{"/a.wav", "/b c.wav"}));

  // Status 1 and any other nonzero status both give no answer.
  zenity.answer("", 1);
  EXPECT_FALSE(show_file_dialog(many));
  zenity.answer("", 5);
  EXPECT_FALSE(show_file_dialog(many));
}

TEST(FileDialogs, MissingZenityCountsAsCancel) {
  TempFolder empty;
  // With PATH holding only an empty folder, no zenity can be started, and that is treated as
  // cancel.
  ScopedEnv path("PATH", empty.path().c_str());
  EXPECT_FALSE(show_file_dialog(FileDialogRequest{}));
}

TEST(FileDialogs, HookAnswersInsteadOfTheRealDialog) {
  std::vector<FileDialogRequest> seen;
  set_file_dialog_hook([&](const FileDialogRequest& r) -> FileDialogAnswer {
    seen.push_back(r);
    return std::vector<std::filesystem::path>{"/chosen"};
  });
  FileDialogRequest r;
  r.default_name = "x";
  EXPECT_EQ(show_file_dialog(r)->front(), "/chosen");
  // The hook is cleared before the assertions, so a failing ASSERT cannot return with it still
  // set.
  set_file_dialog_hook(nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].default_name, "x");
}

}  // namespace
}  // namespace morvane::platform
