/*
 * Tests for error dialogs: show_error_dialog passes title and text to the dialog sink unchanged,
 * and show_support_error wraps a detail in fixed support text. The native box is started from an
 * argument vector on its own thread. A fake zenity script put first on PATH records the arguments
 * it receives, and open_error_dialogs is polled until the box's thread has finished.
 */
#include "utilities/general/error_dialog.hpp"

#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "platform/message_box.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace morvane {
namespace {
using testing::ScopedEnv;
using testing::TempFolder;
namespace fs = std::filesystem;

template <class Pred>
bool eventually(Pred pred) {
  // Polls pred every 10 ms, up to 500 times (about 5 seconds), for work done on another thread;
  // false means it never held.
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ErrorDialog, SinkGetsTitleAndTextUnchanged) {
  testing::DialogCapture dialogs;
  show_error_dialog("Load Pool Failed", "line 1\nline 2");
  // An empty title and text are passed on, not skipped.
  show_error_dialog("", "");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].title, "Load Pool Failed");
  EXPECT_EQ(dialogs.shown()[0].text, "line 1\nline 2");
  EXPECT_EQ(dialogs.shown()[1].title, "");
  EXPECT_EQ(dialogs.shown()[1].text, "");
}

TEST(ErrorDialog, SupportErrorEndsWithTheDetailAfterABlankLine) {
  testing::DialogCapture dialogs;
  show_support_error("X");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Error");
  const std::string text = dialogs.shown()[0].text;
  EXPECT_EQ(text.rfind("There was an issue. Please contact support at ", 0), 0u);
  // The detail comes last, after a blank line.
  EXPECT_EQ(text.substr(text.size() - 3), "\n\nX");
  EXPECT_NE(text.find(" referencing the following:\n\nX"), std::string::npos);
}

TEST(MessageBox, ArgumentVectorKeepsTextsLiteral) {
  // Each text becomes one argv element behind its option prefix, so a title starting with "-" or a
  // text holding shell syntax reaches the program as plain data; --no-markup stops the text being
  // read as markup.
  auto argv = platform::message_box_command("-oops", "C:\\new\\table $(rm -rf ~); echo");
  EXPECT_EQ(argv, (std::vector<std::string>{"zenity", "--error", "--no-markup", "--title=-oops",
                                            "--text=C:\\new\\table $(rm -rf ~); echo"}));
}

TEST(ErrorDialog, NativeBoxRunsOnItsOwnThreadWithoutAShell) {
  TempFolder bin;
  const auto record = bin / "args";
  // The fake box writes one argument per line to a .tmp file and then renames it, so the test
  // never reads a half-written record.
  testing::write_bytes(bin / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$MV_ARGS_OUT.tmp\"\nmv \"$MV_ARGS_OUT.tmp\" \"$MV_ARGS_OUT\"\n");
  // Made executable so it can be found and run through PATH.
  chmod((bin / "zenity").c_str(), 0755);
  ScopedEnv path("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str());
  ScopedEnv out("MV_ARGS_OUT", record.c_str());
  show_error_dialog("Title", "a; $(touch pwned)");
  ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
  // The box's thread runs on after the record appears; it must be done
  // before PATH is put back (and before the next test sets it).
  ASSERT_TRUE(eventually([] { return open_error_dialogs() == 0; }));
  EXPECT_EQ(testing::read_bytes(record), "--error\n--no-markup\n--title=Title\n--text=a; $(touch pwned)\n");
  // No shell read the text, so the command substitution created no file.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ErrorDialog, BoxThatCannotBeShownIsLogged) {
  TempFolder empty_bin;
  testing::LogCapture logs;
  // With only an empty folder on PATH the program is not found, and the failure is reported as a
  // log line from the dialog's thread.
  ScopedEnv path("PATH", empty_bin.path().c_str());
  show_error_dialog("Title", "Text");
  EXPECT_TRUE(eventually([&] {
    return logs.contains("morvane::utilities::crash_log",
                         "Could not show an error dialog: No such file or directory (os error 2)");
  }));
  EXPECT_TRUE(eventually([] { return open_error_dialogs() == 0; }));
}

}  // namespace
}  // namespace morvane
