/*
 * Tests that create_unique_folder makes a distinct new directory under the given parent on each
 * call, with a name starting with the prefix. When the parent does not exist it fails with an "os
 * error" message. A second test checks that private_temp_folder yields an existing absolute
 * directory.
 */
#include "platform/folders.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
using testing::TempFolder;
namespace fs = std::filesystem;

TEST(Folders, UniqueFoldersAreNewAndCarryThePrefix) {
  TempFolder parent;
  auto first = create_unique_folder(parent.path(), "mvunique-");
  auto second = create_unique_folder(parent.path(), "mvunique-");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(first.value(), second.value());
  for (const auto& folder : {first.value(), second.value()}) {
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(folder.parent_path(), parent.path());
    // rfind from position 0 only matches at the start, so a result of 0 means the name begins with
    // the prefix.
    EXPECT_EQ(folder.filename().string().rfind("mvunique-", 0), 0u);
  }
  // A parent that was never created makes the call fail rather than create the parent.
  auto nowhere = create_unique_folder(parent / "missing", "mvunique-");
  ASSERT_FALSE(nowhere);
  EXPECT_NE(nowhere.error().find("os error"), std::string::npos);
}

TEST(Folders, PrivateTempFolderExists) {
  auto folder = private_temp_folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(fs::is_directory(*folder));
  EXPECT_TRUE(folder->is_absolute());
}

}  // namespace
}  // namespace morvane::platform
