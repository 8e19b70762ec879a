/*
 * Tests how folders are found on POSIX. config_base_folder uses an absolute XDG_CONFIG_HOME, else
 * HOME/.config. documents_folder reads XDG_DOCUMENTS_DIR from user-dirs.dirs, expanding $HOME,
 * else uses HOME/Documents. private_temp_folder takes XDG_RUNTIME_DIR only when its mode is 0700.
 * Otherwise it makes, or tightens to 0700, a folder named morvane-<euid> under TMPDIR, and it does
 * not follow a symbolic link planted under that name. ScopedEnv objects set, or with nullptr
 * unset, the variables each test depends on.
 */
#include "platform/folders.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::platform {
namespace {
using testing::ScopedEnv;
using testing::TempFolder;
namespace fs = std::filesystem;

// lstat reports a link's own mode, not its target's. The mask keeps the permission bits and the
// special bits.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(lstat(p.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(Folders, ConfigBaseFollowsXdgThenHome) {
  TempFolder home;
  ScopedEnv h("HOME", home.path().c_str());
  {
    ScopedEnv x("XDG_CONFIG_HOME", "/somewhere/cfg");
    EXPECT_EQ(config_base_folder(), fs::path("/somewhere/cfg"));
  }
  {
    // A relative value is treated as if the variable were unset.
    ScopedEnv x("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(config_base_folder(), home.path() / ".config");
  }
  ScopedEnv x("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(config_base_folder(), home.path() / ".config");
}

TEST(Folders, DocumentsFromUserDirsElseHomeDocuments) {
  TempFolder home;
  ScopedEnv h("HOME", home.path().c_str());
  // Unsetting XDG_CONFIG_HOME makes the lookup use home/.config, which is where the cases write
  // user-dirs.dirs.
  ScopedEnv x("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(documents_folder(), home.path() / "Documents");

  fs::create_directories(home / ".config");
  // $HOME is expanded and comment lines are skipped. A relative path, or a file without
  // XDG_DOCUMENTS_DIR, falls back to HOME/Documents.
  struct Case {
    const char* line;
    fs::path expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home.path() / "Dokumente"},
      {"# comment\nXDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home.path()},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", home.path() / "Documents"},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home.path() / "Documents"},
  };
  for (const auto& c : cases) {
    testing::write_bytes(home / ".config/user-dirs.dirs", c.line);
    EXPECT_EQ(documents_folder(), c.expected) << c.line;
  }
}

TEST(Folders, PrivateTempUsesAPrivateRuntimeDir) {
  TempFolder runtime;
  chmod(runtime.path().c_str(), 0700);
  ScopedEnv r("XDG_RUNTIME_DIR", runtime.path().c_str());
  EXPECT_EQ(private_temp_folder(), runtime.path());
}

TEST(Folders, PrivateTempMakesAPerUserFolderWithMode0700) {
  TempFolder runtime, tmp;
  chmod(runtime.path().c_str(), 0755);  // a runtime dir others can enter is not used
  ScopedEnv r("XDG_RUNTIME_DIR", runtime.path().c_str());
  ScopedEnv t("TMPDIR", tmp.path().c_str());
  // The name ends in the effective user id, so each user gets a separate folder under TMPDIR.
  const fs::path expected = tmp / ("morvane-" + std::to_string(geteuid()));
  EXPECT_EQ(per_user_temp_folder_path(), expected);
  EXPECT_EQ(private_temp_folder(), expected);
  EXPECT_EQ(mode_of(expected), 0700u);

  chmod(expected.c_str(), 0777);  // our own folder with loose rights is tightened
  EXPECT_EQ(private_temp_folder(), expected);
  EXPECT_EQ(mode_of(expected), 0700u);
}

// A symbolic link under the per-user name is not used. Another folder inside TMPDIR, with no group
// or other rights, is returned instead.
TEST(Folders, PrivateTempRefusesAPlantedName) {
  TempFolder tmp, elsewhere;
  ScopedEnv r("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv t("TMPDIR", tmp.path().c_str());
  const fs::path planted = tmp / ("morvane-" + std::to_string(geteuid()));
  fs::create_directory_symlink(elsewhere.path(), planted);
  auto folder = private_temp_folder();
  ASSERT_TRUE(folder);
  EXPECT_NE(*folder, planted);
  EXPECT_EQ(folder->parent_path(), tmp.path());
  EXPECT_EQ(mode_of(*folder) & 077, 0u);
}

}  // namespace
}  // namespace morvane::platform
