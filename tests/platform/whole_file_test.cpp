#include "platform/whole_file.hpp"

#include "support/child_process.hpp"
#include "support/hostile_files.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
using testing::TempFolder;
using testing::text_from_child;
using testing::write_bytes;
namespace fs = std::filesystem;

constexpr std::uint64_t kLimit = 4096;

// What a read gives, as one text: "missing", "N bytes" or the error.
std::string outcome(const fs::path& path, std::uint64_t limit) {
  auto read = read_whole_file_if_present(path, limit);
  if (!read) return read.error();
  if (!read.value()) return "missing";
  return std::to_string(read.value()->size()) + " bytes";
}

// The same, read in a child process: a read that hangs or keeps growing
// fails the test instead of holding it up.
std::string outcome_in_child(const fs::path& path, std::uint64_t limit) {
  return text_from_child([&] { return outcome(path, limit); }).value_or("hung or crashed");
}

TEST(WholeFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
  TempFolder dir;
  write_bytes(dir / "empty", "");
  write_bytes(dir / "at-limit", std::string(kLimit, 'a'));
  write_bytes(dir / "over", std::string(kLimit + 1, 'a'));
  fs::create_symlink(dir / "at-limit", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  for (const auto& hostile : testing::hostile_cases()) testing::make_hostile(hostile.kind, dir / hostile.name);
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "empty", "0 bytes"},
      {dir / "at-limit", "4096 bytes"},
      {dir / "link", "4096 bytes"},
      {dir / "over", "The file is larger than 4 KiB"},
      {dir / "fifo", "The file is not a regular file"},
      {dir / "dev-zero", "The file is not a regular file"},
      {dir / "folder", "The file is not a regular file"},
      {dir / "sparse", "The file is larger than 4 KiB"},
      {dir / "missing", "missing"},
      {dir / "dangling", "missing"},
      {dir / "at-limit" / "below", "missing"},  // a file where a folder should be
      // The kernel reports no size for it: the bound holds while reading.
      {"/proc/self/status", "The file is larger than 16 bytes"},
  };
  for (const auto& [path, expected] : cases) {
    const std::uint64_t limit = path == "/proc/self/status" ? 16 : kLimit;
    EXPECT_EQ(outcome_in_child(path, limit), expected) << path;
  }
  // Refused by its size alone: nothing of it is read.
  EXPECT_EQ(outcome_in_child(dir / "sparse", testing::kSparseSize - 1), "The file is larger than 2147483647 bytes");
}

TEST(WholeFile, AMissingFileIsAnErrorWhenOneIsRequired) {
  TempFolder dir;
  write_bytes(dir / "text", "abc");
  EXPECT_EQ(read_whole_file(dir / "text", kLimit).value(), "abc");
  auto missing = read_whole_file(dir / "missing", kLimit);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(WholeFile, AnUnreadableFileGivesTheSystemsError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  TempFolder dir;
  write_bytes(dir / "locked", "abc");
  fs::permissions(dir / "locked", fs::perms::none);
  EXPECT_EQ(outcome(dir / "locked", kLimit), "Permission denied (os error 13)");
}

TEST(WholeFile, LimitsAreNamedInTheLargestWholeUnit) {
  EXPECT_EQ(larger_than_text(64 << 20), "The file is larger than 64 MiB");
  EXPECT_EQ(larger_than_text(3 << 10), "The file is larger than 3 KiB");
  EXPECT_EQ(larger_than_text(1000), "The file is larger than 1000 bytes");
}

}  // namespace
}  // namespace morvane::platform
