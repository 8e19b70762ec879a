/*
 * Tests preset folder handling. Listing keeps only regular files with a case-insensitive .mvp
 * extension that are within the size limit, sorted by lowercased name. Stepping to a neighbour
 * wraps around the list. The preset folder is located, created once and falls back to the config
 * folder. Listing and folder errors give empty or unchanged results plus one warning on the
 * library's log target.
 */
#include "preset/library.hpp"

#include "support/hostile_files.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/fake_host.hpp"
#include "utilities/general/file_limits.hpp"

#include <gtest/gtest.h>

namespace morvane::preset {
namespace {
namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TempFolder;
using testing::write_bytes;

// Reduces paths to file names so lists compare independently of the temp folder.
std::vector<std::string> names(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.filename().string());
  return out;
}

TEST(PresetLibrary, ListsPresetFilesByLowerCasedName) {
  TempFolder dir;
  // The expected list shows several rules. c.MVP matches case-insensitively. ".mvp", d.mvp.bak,
  // the directory e.mvp and the dangling link are excluded, while a link to a regular file is
  // kept. Sorting is by bytes of the lowercased name, so a10 precedes a2, and the name beginning
  // with a non-ASCII byte follows zeta.
  for (const char* f : {"b.mvp", "A.mvp", "c.MVP", "notes.txt", "d.mvp.bak", "x.mvp.swap", ".mvp", "a10.mvp", "a2.mvp",
                        "\xc3\x89t\xc3\xa9.mvp", "zeta.mvp"})
    write_bytes(dir / f, "{}");
  fs::create_directory(dir / "e.mvp");
  fs::create_symlink(dir / "b.mvp", dir / "link.mvp");
  fs::create_symlink(dir / "gone", dir / "dangling.mvp");
  EXPECT_EQ(names(list_preset_files(dir.path())),
            (std::vector<std::string>{"A.mvp", "a10.mvp", "a2.mvp", "b.mvp", "c.MVP", "link.mvp", "zeta.mvp",
                                      "\xc3\x89t\xc3\xa9.mvp"}));
}

TEST(PresetLibrary, ListsNoFileThatCouldNotBeLoaded) {
  TempFolder dir;
  write_bytes(dir / "real.mvp", "{}");
  for (const auto& hostile : testing::hostile_cases())
    testing::make_hostile(hostile.kind, dir / (std::string(hostile.name) + ".mvp"));
  // A sparse file of exactly kPresetFileLimit bytes is listed, and one byte more is refused. A
  // link to a refused file is refused as well.
  testing::make_sparse_file(dir / "at-limit.mvp", kPresetFileLimit);
  testing::make_sparse_file(dir / "over-limit.mvp", kPresetFileLimit + 1);
  fs::create_symlink(dir / "sparse.mvp", dir / "link-to-sparse.mvp");
  EXPECT_EQ(names(list_preset_files(dir.path())), (std::vector<std::string>{"at-limit.mvp", "real.mvp"}));
  EXPECT_TRUE(is_preset_file(dir / "at-limit.mvp"));
  for (const char* refused : {"over-limit.mvp", "sparse.mvp", "link-to-sparse.mvp", "fifo.mvp", "dev-zero.mvp"})
    EXPECT_FALSE(is_preset_file(dir / refused)) << refused;
}

// Two names equal after lowercasing keep the directory iterator's order, which calls for a stable
// sort.
TEST(PresetLibrary, NamesDifferingOnlyInCaseKeepTheSystemsOrder) {
  TempFolder dir;
  write_bytes(dir / "Pad.mvp", "{}");
  write_bytes(dir / "pad.mvp", "{}");
  std::vector<std::string> system_order;
  for (const auto& e : fs::directory_iterator(dir.path())) system_order.push_back(e.path().filename().string());
  EXPECT_EQ(names(list_preset_files(dir.path())), system_order);
}

TEST(PresetLibrary, UnreadableFolderGivesAnEmptyListAndAWarning) {
  TempFolder dir;
  write_bytes(dir / "file", "x");
  // Warnings quote the system error text with its OS error number.
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "missing", "No such file or directory (os error 2)"},
      {dir / "file", "Not a directory (os error 20)"},
  };
  for (const auto& [folder, system_error] : cases) {
    LogCapture log;
    EXPECT_TRUE(list_preset_files(folder).empty());
    auto records = log.for_target("morvane::preset::library");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "Could not read preset directory " + folder.string() + ": " + system_error);
  }
}

TEST(PresetLibrary, NeighboursWrapAroundAtBothEnds) {
  const std::vector<fs::path> list = {"/p/A.mvp", "/p/B.mvp", "/p/C.mvp"};
  struct Case {
    std::optional<fs::path> current;
    int step;
    std::optional<fs::path> expected;
  };
  // Stepping is modular. B+1 gives C, C+1 wraps to A, and A+4 gives index (0+4) mod 3 = 1, which
  // is B. With no current preset, or one not in the list (another folder, different case), +1
  // gives the first entry and −1 the last. The doubled separator still matches, since paths
  // compare element by element.
  const Case cases[] = {
      {"/p/B.mvp", 1, "/p/C.mvp"},   {"/p/C.mvp", 1, "/p/A.mvp"},      {"/p/A.mvp", -1, "/p/C.mvp"},
      {"/p/C.mvp", -1, "/p/B.mvp"},  {std::nullopt, 1, "/p/A.mvp"},    {std::nullopt, -1, "/p/C.mvp"},
      {"/q/B.mvp", 1, "/p/A.mvp"},   {"/q/B.mvp", -1, "/p/C.mvp"},     {"/p//B.mvp", 1, "/p/C.mvp"},
      {"/p/b.mvp", 1, "/p/A.mvp"},   {"/p/A.mvp", 4, "/p/B.mvp"},      {"/p/A.mvp", 0, "/p/A.mvp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(neighbour_preset(list, c.current, c.step), c.expected) << c.current.value_or("-") << " " << c.step;
  EXPECT_EQ(neighbour_preset({}, std::nullopt, 1), std::nullopt);
  EXPECT_EQ(neighbour_preset({}, fs::path("/p/A.mvp"), -1), std::nullopt);
}

TEST(PresetLibrary, PresetFolderIsCreatedUnderDocumentsOnce) {
  // The folder is created on the first call. A later call leaves existing contents such as marker
  // in place.
  testing::FakeHome home;
  EXPECT_FALSE(fs::exists(home.presets()));
  EXPECT_EQ(preset_folder(), home.presets());
  EXPECT_TRUE(fs::is_directory(home.presets()));
  fs::create_directory(home.presets() / "marker");
  EXPECT_EQ(preset_folder(), home.presets());
  EXPECT_TRUE(fs::exists(home.presets() / "marker"));

  // Browsing starts in the current preset's parent. A bare file name gives an empty path, and no
  // preset gives the preset folder.
  EXPECT_EQ(preset_browse_folder(fs::path("/x/y/Pad.mvp")), "/x/y");
  EXPECT_EQ(preset_browse_folder(fs::path("Pad.mvp")), "");
  EXPECT_EQ(preset_browse_folder(std::nullopt), home.presets());
}

TEST(PresetLibrary, AFileInThePresetFoldersPlaceIsTakenAsItIs) {
  testing::FakeHome home;
  fs::create_directories(home.presets().parent_path());
  // A file in the folder's place is neither replaced nor altered, and listing it yields nothing.
  write_bytes(home.presets(), "not a folder");
  EXPECT_EQ(preset_folder(), home.presets());
  EXPECT_EQ(testing::read_bytes(home.presets()), "not a folder");
  EXPECT_TRUE(list_preset_files(preset_folder()).empty());
}

TEST(PresetLibrary, AFolderThatCannotBeCreatedIsLoggedAndStillReturned) {
  TempFolder dir;
  write_bytes(dir / "documents", "a file, not a folder");
  LogCapture log;
  // documents is a file, so creating the folder beneath it fails. The failure is logged once and
  // the intended path is returned anyway.
  auto folder = preset_folder_for(dir / "documents", [] { return fs::path(); });
  EXPECT_EQ(folder, dir / "documents" / "Brenvolt" / "Morvane" / "Presets");
  auto records = log.for_target("morvane::preset::library");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Could not create preset directory: Not a directory (os error 20)");
}

TEST(PresetLibrary, WithoutDocumentsTheConfigFolderHoldsThePresets) {
  TempFolder config;
  LogCapture log;
  // With no documents folder, presets go into a "presets" folder under the config folder, which is
  // created.
  auto folder = preset_folder_for(std::nullopt, [&] { return config.path(); });
  EXPECT_EQ(folder, config / "presets");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(log.contains("morvane::preset::library",
                           "Could not locate a home directory for presets; using the config folder"));
}

}  // namespace
}  // namespace morvane::preset
