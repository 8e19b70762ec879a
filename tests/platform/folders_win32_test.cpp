/*
 * Windows tests that the home, config base, documents and private temp folders agree with what the
 * system reports. Home must match USERPROFILE and the config base must match APPDATA.
 */
#include "platform/folders.hpp"

#include "platform/environment.hpp"
#include "platform/user_home.hpp"
#include "platform/utf8_path.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
namespace fs = std::filesystem;

// The known folders are the ones the system names in the user's environment.
TEST(KnownFolders, AreTheUsersOwn) {
  const auto home = home_folder();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->is_absolute());
  const auto profile = environment_variable("USERPROFILE");
  ASSERT_TRUE(profile);
  // weakly_canonical on both sides lets paths compare equal even when they are spelled
  // differently, for example through "." or ".." segments.
  EXPECT_EQ(fs::weakly_canonical(*home), fs::weakly_canonical(path_from_utf8(*profile)));

  const auto config = config_base_folder();
  ASSERT_TRUE(config);
  const auto roaming = environment_variable("APPDATA");
  ASSERT_TRUE(roaming);
  EXPECT_EQ(fs::weakly_canonical(*config), fs::weakly_canonical(path_from_utf8(*roaming)));

  const auto documents = documents_folder();
  ASSERT_TRUE(documents);
  EXPECT_TRUE(documents->is_absolute());
  // Documents must be a folder of its own, not the home folder itself.
  EXPECT_NE(*documents, *home);
}

TEST(KnownFolders, PrivateTempIsInTheUsersTempFolder) {
  const auto folder = private_temp_folder();
  ASSERT_TRUE(folder);
  // The private temp folder is exactly the per-user temp path, a "morvane" folder created if
  // needed.
  EXPECT_EQ(*folder, per_user_temp_folder_path());
  EXPECT_EQ(folder->filename(), "morvane");
  EXPECT_TRUE(fs::is_directory(*folder));
}

}  // namespace
}  // namespace morvane::platform
