/*
 * Tests InputFile reading, seeking, sizing and open errors, and read_whole_file by name. Files are
 * written under a TempFolder with raw bytes, including a UTF-8 non-ASCII name converted through
 * path_from_utf8. The checks cover text-mode pitfalls such as CR LF and 0x1a, offsets past 32
 * bits, and errno reporting.
 */
#include "platform/input_file.hpp"

#include "platform/utf8_path.hpp"
#include "support/temp_folder.hpp"
#include "platform/whole_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace morvane::platform {
namespace {
using testing::TempFolder;
using testing::write_bytes;

const std::string kNonAsciiName = "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.wav";  // "é 日本.wav"

TEST(InputFile, ReadsSeeksAndSizesAFileByItsUtf8Name) {
  TempFolder dir;
  const auto path = dir.path() / path_from_utf8(kNonAsciiName);
  // The explicit length of 9 keeps every byte. Splitting "\x1a" "ef" stops the hex escape from
  // taking in the letters e and f.
  write_bytes(path, std::string("ab\r\ncd\x1a" "ef", 9));
  InputFile file;
  ASSERT_EQ(file.open(path), 0);
  EXPECT_EQ(file.size(), 9);
  char buffer[16] = {};
  EXPECT_EQ(file.read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "ab\r\n");
  // seek returns the new offset: 9 − 2 = 7.
  EXPECT_EQ(file.seek(-2, SEEK_END), 7);
  EXPECT_EQ(file.read(buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  // At the end of the file, read returns 0 rather than an error.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
  EXPECT_EQ(file.seek(6, SEEK_SET), 6);
  EXPECT_EQ(file.read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], '\x1a');  // no end-of-file mark in binary mode
}

TEST(InputFile, OffsetsBeyondFourGibibytes) {
  TempFolder dir;
  write_bytes(dir / "small", "x");
  InputFile file;
  ASSERT_EQ(file.open(dir / "small"), 0);
  // That is 2^32 + 5 = 4294967301, well past the 1-byte file's end. The seek must still report it
  // exactly, so offsets are not truncated to 32 bits.
  const std::int64_t past_4_gib = (std::int64_t{1} << 32) + 5;
  EXPECT_EQ(file.seek(past_4_gib, SEEK_SET), past_4_gib);
}

TEST(InputFile, MissingFileGivesItsErrno) {
  TempFolder dir;
  InputFile file;
  // open returns the errno value itself, 0 on success.
  EXPECT_EQ(file.open(dir / "absent"), ENOENT);
  EXPECT_FALSE(file.is_open());
  auto read = read_whole_file(dir / "absent", 1 << 20);
  ASSERT_FALSE(read);
  // The whole-file reader's error text carries the same errno as "(os error N)".
  EXPECT_NE(read.error().find("(os error " + std::to_string(ENOENT) + ")"), std::string::npos);
}

TEST(InputFile, WholeFileByItsUtf8Name) {
  TempFolder dir;
  write_bytes(dir.path() / path_from_utf8(kNonAsciiName), "content\r\n");
  auto read = read_whole_file(dir.path() / path_from_utf8(kNonAsciiName), 1 << 20);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), "content\r\n");
}

}  // namespace
}  // namespace morvane::platform
