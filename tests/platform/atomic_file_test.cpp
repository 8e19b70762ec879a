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

TEST(AtomicFile, CreatesAndReplacesWithoutLeftovers) {
  TempFolder dir;
  const auto target = dir / "config";
  ASSERT_TRUE(write_file_atomically(target, "first"));
  EXPECT_EQ(read_bytes(target), "first");
  chmod(target.c_str(), 0640);
  ASSERT_TRUE(write_file_atomically(target, "second, longer"));
  EXPECT_EQ(read_bytes(target), "second, longer");
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(write_file_atomically(target, ""));
  EXPECT_EQ(read_bytes(target), "");
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
}

TEST(AtomicFile, FailuresLeaveEverythingAsItWas) {
  TempFolder dir;
  fs::create_directory(dir / "folder");
  write_bytes(dir / "folder/inside", "keep");
  auto into_folder = write_file_atomically(dir / "folder", "x");
  EXPECT_FALSE(into_folder);
  EXPECT_FALSE(into_folder.error().empty());
  EXPECT_EQ(read_bytes(dir / "folder/inside"), "keep");

  auto no_parent = write_file_atomically(dir / "missing/file", "x");
  EXPECT_FALSE(no_parent);
  EXPECT_NE(no_parent.error().find("os error"), std::string::npos);
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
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
