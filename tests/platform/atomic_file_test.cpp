/*
 * Tests write_file_atomically on every platform. It creates and replaces files, including
 * replacing with empty content, and leaves nothing beside the target. It fails with a message and
 * changes nothing when the target is a folder or its parent is missing. It keeps non-ASCII names
 * and writes bytes unchanged. Counting the folder's entries after each write catches any temporary
 * file left behind.
 */
#include "platform/atomic_file.hpp"

#include "platform/utf8_path.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
namespace fs = std::filesystem;

TEST(AtomicFile, CreatesAndReplacesWithoutLeftovers) {
  TempFolder dir;
  const auto target = dir / "config";
  ASSERT_TRUE(write_file_atomically(target, "first"));
  EXPECT_EQ(read_bytes(target), "first");
  ASSERT_TRUE(write_file_atomically(target, "second, longer"));
  EXPECT_EQ(read_bytes(target), "second, longer");
  ASSERT_TRUE(write_file_atomically(target, ""));
  EXPECT_EQ(read_bytes(target), "");
  // A single entry after three writes means no temporary file remained.
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
}

TEST(AtomicFile, FailuresLeaveEverythingAsItWas) {
  TempFolder dir;
  fs::create_directory(dir / "folder");
  write_bytes(dir / "folder/inside", "keep");
  // The folder is not replaced by the write, and its contents stay as they were.
  auto into_folder = write_file_atomically(dir / "folder", "x");
  EXPECT_FALSE(into_folder);
  EXPECT_FALSE(into_folder.error().empty());
  EXPECT_EQ(read_bytes(dir / "folder/inside"), "keep");

  auto no_parent = write_file_atomically(dir / "missing/file", "x");
  EXPECT_FALSE(no_parent);
  // The message carries the operating system's error. A count of 1 shows the failed write created
  // neither "missing" nor a temporary file.
  EXPECT_NE(no_parent.error().find("os error"), std::string::npos);
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
}

// A name outside any code page: written, found in the folder listing and
// replaced under that same name.
TEST(AtomicFile, KeepsANonAsciiNameThroughWriteAndReplace) {
  TempFolder dir;
  const std::string name = "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.cfg";  // "é 日本.cfg"
  // path_from_utf8 and utf8_of convert between UTF-8 and native paths, so the listed name is
  // compared byte for byte.
  const auto target = dir.path() / path_from_utf8(name);
  ASSERT_TRUE(write_file_atomically(target, "one"));
  ASSERT_TRUE(write_file_atomically(target, "two"));
  ASSERT_EQ(testing::entry_count(dir.path()), 1u);
  const auto entry = *fs::directory_iterator(dir.path());
  EXPECT_EQ(utf8_of(entry.path().filename()), name);
  EXPECT_EQ(read_bytes(target), "two");
}

// Content with every byte value, line ends included, comes back unchanged:
// no text-mode translation on the way.
TEST(AtomicFile, WritesBytesAsTheyAre) {
  TempFolder dir;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // After all 256 byte values, CR LF, LF and 0x1A are repeated: the bytes that text-mode streams
  // rewrite or treat as end of file.
  bytes += "\r\n\n\x1a";
  ASSERT_TRUE(write_file_atomically(dir / "bytes", bytes));
  EXPECT_EQ(read_bytes(dir / "bytes"), bytes);
}

}  // namespace
}  // namespace morvane::platform
