// `mvtool preset` as a user runs it.
#include "platform/run_program.hpp"
#include "support/child_process.hpp"
#include "support/hostile_files.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {
namespace fs = std::filesystem;

// Exit status and captured standard output of one mvtool run.
struct Run {
  int status;
  std::string output;
};

// Puts the built mvtool path in front of the arguments, so `args` reads as the command line a user
// types. A failed launch is recorded as a test failure and gives status -1 with empty output, so
// the checks after it fail instead of reading an empty outcome.
Run mvtool(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(MORVANE_BINARY_DIR) + "/tools/mvtool");
  auto outcome = platform::run_program_for_output(args);
  EXPECT_TRUE(outcome);
  return outcome ? Run{outcome.value().exit_status, outcome.value().output} : Run{-1, ""};
}

TEST(MvtoolPreset, WritesListsReadsAndReverts) {
  testing::TempFolder dir;
  const std::string pad = (dir / "Pad.mvp").string();
  ASSERT_EQ(mvtool({"preset", "write", pad, "--set", "amp=0.25"}).status, 0);
  // Writing over an existing preset prints a tab-separated summary and keeps the earlier file as
  // Pad.mvp.bak, which revert later brings back.
  auto second = mvtool({"preset", "write", pad, "--set", "amp=0.75"});
  ASSERT_EQ(second.status, 0);
  EXPECT_NE(second.output.find("name\tPad\n"), std::string::npos);
  EXPECT_NE(second.output.find("parameters\t438\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "Pad.mvp.bak"));

  testing::write_bytes(dir / "notes.txt", "x");
  // list prints only the .mvp file, one path per line; notes.txt in the same folder is left out.
  EXPECT_EQ(mvtool({"preset", "list", dir.path().string()}).output, pad + "\n");

  // Cuts the 16 characters that start at the "f32" key inside the amp object, so the check covers
  // the value and the indentation after it.
  auto amp_line = [&] {
    std::string text = testing::read_bytes(pad);
    auto at = text.find("\"amp\": {");
    return text.substr(text.find("\"f32\"", at), 16);
  };
  EXPECT_EQ(amp_line(), "\"f32\": 0.75\n    ");
  ASSERT_EQ(mvtool({"preset", "revert", pad}).status, 0);
  EXPECT_EQ(amp_line(), "\"f32\": 0.25\n    ");
  EXPECT_EQ(mvtool({"preset", "read", pad}).status, 0);

  // A preset that holds only a version field makes read and revert exit with 1, and the failed
  // revert leaves its bytes as they were.
  testing::write_bytes(dir / "bad.mvp", "{\"version\": 1}");
  EXPECT_EQ(mvtool({"preset", "read", (dir / "bad.mvp").string()}).status, 1);
  EXPECT_EQ(mvtool({"preset", "revert", (dir / "bad.mvp").string()}).status, 1);
  EXPECT_EQ(testing::read_bytes(dir / "bad.mvp"), "{\"version\": 1}");
}

TEST(MvtoolPreset, AStateFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  testing::TempFolder dir;
  for (const auto& hostile : testing::hostile_cases()) {
    const fs::path state = dir / hostile.name;
    testing::make_hostile(hostile.kind, state);
    // In a child process: a read that blocks or grows fails the test instead of holding it up.
    auto seen = testing::text_from_child([&] {
      auto outcome = platform::run_program({std::string(MORVANE_BINARY_DIR) + "/tools/mvtool", "preset", "write",
                                            (dir / "Pad.mvp").string(), "--state", state.string()});
      return outcome ? std::to_string(outcome.value().exit_status) + " " + outcome.value().error_output
                     : outcome.error();
    });
    // Only the sparse two-gigabyte case is refused for its size; every other kind from
    // hostile_cases is refused as not a regular file.
    const std::string reason = hostile.kind == testing::Hostile::SparseTwoGb ? "The file is larger than 64 MiB"
                                                                            : "The file is not a regular file";
    EXPECT_EQ(seen, "1 " + reason + "\n") << hostile.name;
  }
  // None of the refused writes leaves a Pad.mvp behind.
  EXPECT_FALSE(fs::exists(dir / "Pad.mvp"));
}

}  // namespace
}  // namespace morvane
