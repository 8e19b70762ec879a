/*
 * Tests for the crash log: building one record's text, trimming the log to its last 65,536 bytes
 * from a line start, appending to a file that may be hostile, and the panic hook that records the
 * failing thread's name and then calls the earlier hook. Each fixture test points XDG_CONFIG_HOME
 * at a fresh temporary folder, so it writes its own log. Records are counted by the
 * newline-plus-"==== " header that each one begins with. The later tests go through
 * install_crash_log, run_guarded, guarded and an escaping exception, and check that each failure
 * reaches the file once.
 */
#include "utilities/crash_log/crash_log.hpp"

#include "platform/threads.hpp"
#include "support/child_process.hpp"
#include "support/hostile_files.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "base/crash_guard.hpp"

#include <gtest/gtest.h>

#include <future>
#include <regex>

namespace morvane::crash_log {
namespace {
using testing::read_bytes;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::write_bytes;
namespace fs = std::filesystem;

class CrashLog : public ::testing::Test {
 protected:
  TempFolder home_;
  // Declared after home_ so the folder exists before its path goes into the environment; members
  // are built in declaration order.
  ScopedEnv xdg_{"XDG_CONFIG_HOME", home_.path().c_str()};
  fs::path file_ = home_ / "Brenvolt/config/morvane/crash.log";

  std::size_t records() const {
    std::string text = read_bytes(file_);
    std::size_t count = 0;
    // Each record starts with a newline before its header, so counting that pattern counts
    // records; searching again from at + 1 steps past each match.
    for (auto at = text.find("\n==== "); at != std::string::npos; at = text.find("\n==== ", at + 1)) ++count;
    return count;
  }
};

TEST(CrashRecord, Layout) {
  // The three fields come out as the panic:, at: and backtrace: lines of the record.
  PanicInfo info{"index out of range", "src/a.cpp:12:7", "  0: frame\n"};
  // The record opens with a newline so it starts on its own line even when the file's last line
  // lacks one, and it ends with a blank line after the backtrace.
  EXPECT_EQ(crash_record("2026-01-31T09:05:07Z", "mv-update-check", info),
            "\n==== 2026-01-31T09:05:07Z | Morvane v1.3.1 ====\nthread: mv-update-check\npanic: index out of "
            "range\nat: src/a.cpp:12:7\nbacktrace:\n  0: frame\n\n");
}

TEST(CrashRecord, TrimmingKeepsTheTailFromALineStart) {
  // A log of exactly 65,536 bytes is left alone (nullopt). With one byte more and no newline
  // anywhere, there is no line start to move to, so the whole 65,536-byte tail is kept.
  EXPECT_EQ(trimmed_crash_log(std::string(65536, 'x')), std::nullopt);
  EXPECT_EQ(trimmed_crash_log(std::string(65537, 'x')), std::string(65536, 'x'));
  // The last 65,536 bytes begin inside the line of c's.
  std::string content = std::string(50, 'a') + "\n" + std::string(100, 'c') + "\n" + std::string(65440, 'b') + "\nrest";
  // Sizes: 50+1+100+1+65440+5 = 65,597 bytes, so the tail starts at byte 61, inside the c's (bytes
  // 51 to 150); the kept text starts after the next newline, at the b's.
  auto kept = trimmed_crash_log(content);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(*kept == std::string(65440, 'b') + "\nrest");
}

TEST_F(CrashLog, AppendingPastTheLimitCutsTheFile) {
  fs::create_directories(file_.parent_path());
  std::string old;
  while (old.size() < 65530) old += "old record line\n";
  // Cut to 65,530 bytes so the 100-byte record takes the file to 65,630, past the limit.
  old.resize(65530);
  write_bytes(file_, old);
  const std::string record = "\n" + std::string(98, 'r') + "\n";  // 100 bytes
  append_crash_record(file_, record);
  std::string full = old + record;
  // The expected file is the last 65,536 bytes of old plus record, moved on to just after the
  // first newline in them.
  std::string tail = full.substr(full.size() - 65536);
  EXPECT_EQ(read_bytes(file_), tail.substr(tail.find('\n') + 1));
  // Only crash.log is left in its folder after the cut.
  EXPECT_EQ(testing::entry_count(file_.parent_path()), 1u);
}

TEST_F(CrashLog, AFileThatIsNoRegularFileOrTooLargeNeitherBlocksNorIsReadWhole) {
  fs::create_directories(file_.parent_path());
  for (const auto& hostile : testing::hostile_cases()) {
    fs::remove_all(file_);
    testing::make_hostile(hostile.kind, file_);
    // In a child process: a write or read that blocks or grows fails the test instead of holding it up.
    auto seen = testing::text_from_child([&] {
      append_crash_record(file_, "\nrecord\n");
      return std::string("returned");
    });
    EXPECT_EQ(seen, "returned") << hostile.name;
    // The append must not replace the hostile entry with a regular file.
    EXPECT_EQ(fs::symlink_status(file_).type(), testing::hostile_file_type(hostile.kind)) << hostile.name;
    // Appended to but never cut down: it is not read.
    if (hostile.kind == testing::Hostile::SparseTwoGb) {
      // The 8 bytes are the appended "\nrecord\n".
      EXPECT_EQ(fs::file_size(file_), testing::kSparseSize + 8);
    }
  }
}

TEST_F(CrashLog, HookRecordsTheFailingThreadAndCallsTheEarlierHook) {
  int earlier_calls = 0;
  PanicHook earlier = [&](const PanicInfo&) { ++earlier_calls; };
  // Run on the test's own thread, which the record names as unnamed.
  crash_log_hook(earlier, {"boom", "f.cpp:1:2", "  0: x\n"});
  EXPECT_EQ(earlier_calls, 1);
  EXPECT_NE(read_bytes(file_).find("\nthread: unnamed\npanic: boom\nat: f.cpp:1:2\n"), std::string::npos);

  std::promise<void> done;
  // A thread started through spawn_detached shows its name in the record; the promise makes the
  // test wait until the hook is done before it reads the file.
  platform::spawn_detached("mv-update-check", [&] {
    crash_log_hook(earlier, {"late", "g.cpp:3:4", ""});
    done.set_value();
  });
  done.get_future().get();
  EXPECT_EQ(earlier_calls, 2);
  EXPECT_NE(read_bytes(file_).find("\nthread: mv-update-check\npanic: late\n"), std::string::npos);
  // Both calls append to the same file.
  EXPECT_EQ(records(), 2u);
  const std::regex header("\n==== \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ \\| Morvane v1\\.3\\.1 ====\n");
  EXPECT_TRUE(std::regex_search(read_bytes(file_), header));
  // Once a record exists, existing_crash_log_path reports the file.
  EXPECT_EQ(existing_crash_log_path(), file_);
}

TEST_F(CrashLog, DialogThreadFailureIsOnlyLogged) {
  testing::LogCapture logs;
  int earlier_calls = 0;
  std::promise<void> done;
  // A failure on the thread named mv-dialog writes no file and is only logged, but the earlier
  // hook still runs.
  platform::spawn_detached("mv-dialog", [&] {
    crash_log_hook([&](const PanicInfo&) { ++earlier_calls; }, {"no display", "d.cpp:1:1", ""});
    done.set_value();
  });
  done.get_future().get();
  EXPECT_EQ(earlier_calls, 1);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(existing_crash_log_path(), std::nullopt);
  EXPECT_TRUE(logs.contains("morvane::utilities::crash_log", "Could not show an error dialog: no display"));
}

TEST_F(CrashLog, InstalledOnceGuardedFailuresWriteOneRecordEach) {
  install_crash_log();
  // Installing twice must not add a second hook: each failure below still gives one record.
  install_crash_log();
  // A thrown int is no string, so the record carries the fixed text for non-string payloads;
  // run_guarded reports the failure as false.
  EXPECT_FALSE(run_guarded([] { throw 42; }));
  // guarded gives back its first argument, 7, when the call panics.
  EXPECT_EQ(guarded(7, []() -> int { panic("internal check failed"); }), 7);
  EXPECT_EQ(records(), 2u);
  const std::string text = read_bytes(file_);
  EXPECT_NE(text.find("panic: non-string panic payload\nat: "), std::string::npos);
  EXPECT_NE(text.find("panic: internal check failed\nat: "), std::string::npos);
  EXPECT_NE(text.find("crash_log_test.cpp:"), std::string::npos);  // where panic() was called
}

TEST_F(CrashLog, TerminateWritesARecordBeforeTheProcessEnds) {
  // EXPECT_DEATH runs the block in a child process that ends when the exception leaves the thread;
  // the record must already be in the file, because the parent reads it afterwards.
  EXPECT_DEATH(
      {
        install_crash_log();
        std::thread([] { throw std::runtime_error("escaped everything"); }).join();
      },
      "");
  EXPECT_EQ(records(), 1u);
  EXPECT_NE(read_bytes(file_).find("panic: escaped everything\n"), std::string::npos);
}

}  // namespace
}  // namespace morvane::crash_log
