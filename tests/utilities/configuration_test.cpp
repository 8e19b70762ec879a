/*
 * Tests the key-value configuration file. config_get, config_set, config_remove and the
 * active-version pair act on the file under the config home, while read_config_key,
 * write_config_key and remove_config_key take an explicit path. The fixture points XDG_CONFIG_HOME
 * at a temporary folder. The tests check that invalid content reads as nothing and is rewritten.
 * They also check that a path that is not a regular file, or a file that is too large, is never
 * replaced, with failures logged and at most one dialog shown.
 */
#include "utilities/configuration/config_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/general/file_limits.hpp"

#include "support/child_process.hpp"
#include "support/dialog_capture.hpp"
#include "support/hostile_files.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {
using testing::read_bytes;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::write_bytes;
namespace fs = std::filesystem;

// Log target under which every checked message is looked up.
constexpr char kTarget[] = "morvane::utilities::configuration";

class Configuration : public ::testing::Test {
 protected:
  TempFolder home_;
  // home_ is declared first, so it already exists when xdg_ and file_ are built from its path; the
  // variable stays set for the test's lifetime.
  ScopedEnv xdg_{"XDG_CONFIG_HOME", home_.path().c_str()};
  fs::path file_ = home_ / "Brenvolt/config/morvane/config";
};

TEST_F(Configuration, SetCreatesFolderAndFile) {
  EXPECT_EQ(config_get("max_voices_override"), std::nullopt);
  config_set("max_voices_override", "64");
  EXPECT_EQ(config_file_path(), file_);
  EXPECT_EQ(read_bytes(file_), "max_voices_override = \"64\"\n");
  EXPECT_EQ(config_get("max_voices_override"), "64");

  config_set("max_voices_override", "128");
  store_active_version("1.4.0");
  // Keys come out in name order, not set order: active_version was stored last yet is written
  // first, and each value is quoted.
  EXPECT_EQ(read_bytes(file_), "active_version = \"1.4.0\"\nmax_voices_override = \"128\"\n");
  EXPECT_EQ(stored_active_version(), "1.4.0");
  config_remove("max_voices_override");
  EXPECT_EQ(read_bytes(file_), "active_version = \"1.4.0\"\n");
}

TEST_F(Configuration, AwkwardKeysAndValuesRoundTrip) {
  // A quote in the key, plus a newline, backslash, quotes, a control byte and a non-ASCII letter
  // in the value, must all survive a write and a read.
  const std::string key = "odd key \"q\"", value = "line\nbreak \\ \"quoted\" \x01 ü";
  ASSERT_TRUE(write_config_key(key, value, home_ / "c"));
  EXPECT_EQ(read_config_key(key, home_ / "c"), value);
}

TEST_F(Configuration, InvalidFilesReadAsNothingAndStartOver) {
  struct Case {
    const char* content;
  } cases[] = {{"max_voices_override = 64\nactive_version = \"1.0\"\n"},
               {"[table]\nkey = \"v\"\n"},
               {"active_version = \"1.0\"\nthis is not toml\n"},
               {"active_version = \"caf\xe9\"\n"}};
  for (const auto& c : cases) {
    write_bytes(home_ / "c", c.content);
    EXPECT_EQ(read_config_key("active_version", home_ / "c"), std::nullopt) << c.content;
    // A write to an invalid file keeps none of its old lines: afterwards the file holds only the
    // new key.
    ASSERT_TRUE(write_config_key("max_voices_override", "8", home_ / "c"));
    EXPECT_EQ(read_bytes(home_ / "c"), "max_voices_override = \"8\"\n");
  }
  // Removing a key from a missing file counts as success.
  ASSERT_TRUE(remove_config_key("anything", home_ / "missing"));
  EXPECT_EQ(read_bytes(home_ / "missing"), "");
}

TEST_F(Configuration, UnreadableFileIsNeverWiped) {
  fs::create_directories(file_);  // something that cannot be read as the file
  write_bytes(file_ / "inside", "keep");
  testing::LogCapture logs;
  // Set, remove and store each fail with a log entry and leave the directory's content untouched.
  config_set("active_version", "2.0");
  config_remove("active_version");
  store_active_version("2.0");
  EXPECT_EQ(read_bytes(file_ / "inside"), "keep");
  EXPECT_TRUE(logs.contains(kTarget, "Failed to write config key 'active_version': The file is not a regular file"));
  EXPECT_TRUE(logs.contains(kTarget, "Failed to remove config key 'active_version': "));
  EXPECT_TRUE(logs.contains(kTarget, "Failed to write configuration file: "));
}

TEST_F(Configuration, AFileThatIsNoRegularFileOrTooLargeReadsAsNothingAtOnceAndIsKept) {
  fs::create_directories(file_.parent_path());
  // 18 bytes of prefix, kConfigFileLimit - 20 digits and 2 closing bytes make a file of exactly
  // kConfigFileLimit bytes; the extra byte added for over goes past the limit.
  write_bytes(home_ / "at-limit", "active_version = \"" + std::string(kConfigFileLimit - 20, '1') + "\"\n");
  for (const auto& hostile : testing::hostile_cases()) {
    fs::remove_all(file_);
    testing::make_hostile(hostile.kind, file_);
    // In a child process: a read that blocks or grows fails the test instead of holding it up.
    auto seen = testing::text_from_child([&] {
      testing::LogCapture logs;
      const bool read = config_get("max_voices_override").has_value();
      config_set("max_voices_override", "8");
      const bool kept = fs::symlink_status(file_).type() == testing::hostile_file_type(hostile.kind);
      return std::string(read ? "read " : "none ") + (kept ? "kept " : "replaced ") +
             (logs.contains(kTarget, "Configuration file " + file_.string() + " not read: ") ? "logged " : "") +
             (logs.contains(kTarget, "Failed to write config key 'max_voices_override': ") ? "refused" : "");
    });
    // The value reads as absent, the thing at the path keeps its type, and both the skipped read
    // and the refused write are logged.
    EXPECT_EQ(seen, "none kept logged refused") << hostile.name;
  }
  EXPECT_EQ(read_config_key("active_version", home_ / "at-limit")->size(), kConfigFileLimit - 20);
  write_bytes(home_ / "over", read_bytes(home_ / "at-limit") + " ");
  EXPECT_EQ(read_config_key("active_version", home_ / "over"), std::nullopt);
}

TEST_F(Configuration, FolderThatCannotBeMadeShowsOneDialog) {
  write_bytes(home_ / "Brenvolt", "a plain file where a folder belongs");
  testing::DialogCapture dialogs;
  testing::LogCapture logs;
  EXPECT_EQ(config_get("active_version"), std::nullopt);
  // The read and the write both fail to make the folder, yet only one dialog is shown.
  config_set("active_version", "1.0");
  EXPECT_EQ(logs.for_target(kTarget).size(), 3u);  // two folder errors, one write warning
  EXPECT_TRUE(logs.contains(kTarget, "Could not create Morvane configuration directory: "));
  EXPECT_TRUE(logs.contains(kTarget, "Failed to write config key 'active_version': "));
  auto shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_NE(shown[0].text.find("\n\nError: Could not use or create Morvane configuration directory."), std::string::npos);
}

TEST_F(Configuration, FolderPathThatIsAFileGivesNoDialog) {
  fs::create_directories(home_ / "Brenvolt/config");
  // Only the last folder is a plain file here, so the write fails with a log entry but no dialog,
  // and the file keeps its bytes.
  write_bytes(home_ / "Brenvolt/config/morvane", "file");
  testing::DialogCapture dialogs;
  testing::LogCapture logs;
  EXPECT_EQ(config_get("active_version"), std::nullopt);
  config_set("active_version", "1.0");
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(logs.contains(kTarget, "Failed to write config key 'active_version': "));
  EXPECT_EQ(read_bytes(home_ / "Brenvolt/config/morvane"), "file");
}

}  // namespace
}  // namespace morvane
