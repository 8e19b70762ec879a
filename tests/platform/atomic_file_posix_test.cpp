/*
 * Checks write_file_atomically on POSIX: a replaced file keeps its permission bits, and writing
 * through a symbolic link replaces the file the link points to while the link itself stays a link.
 */
#include "platform/atomic_file.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace morvane::platform {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
namespace fs = std::filesystem;

// The 0640 mode set between the two writes must carry over to the replacement file.
TEST(AtomicFile, KeepsTheRightsOfTheReplacedFile) {
  TempFolder dir;
  const auto target = dir / "config";
  ASSERT_TRUE(write_file_atomically(target, "first"));
  chmod(target.c_str(), 0640);
  ASSERT_TRUE(write_file_atomically(target, "second"));
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, ReplacesWhatALinkPointsTo) {
  TempFolder dir;
  write_bytes(dir / "real", "old");
  fs::create_symlink(dir / "real", dir / "link");
  ASSERT_TRUE(write_file_atomically(dir / "link", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(read_bytes(dir / "real"), "new");
}

}  // namespace
}  // namespace morvane::platform
