/*
 * Tests for load_custom_grids, which reads the keys custom1 to custom8 from a TOML file into lists
 * of 32-bit integers, and gives {0} for any key it cannot use. The cases cover which array
 * elements are kept, how kept values are ordered, which slot each key fills, and which failures
 * stay silent and which show a dialog.
 */
#include "utilities/general/custom_grids.hpp"

#include "support/dialog_capture.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {
using testing::TempFolder;
using Grid = std::vector<std::int32_t>;

TEST(CustomGrids, ReadsEachKeyByItsRules) {
  // Each case sets only custom1, and every other grid must stay {0}. Kept values are sorted
  // ascending with duplicates kept. Elements that are not integers or fall outside 32 bits are
  // dropped. An empty array, a non-array, a table or a differently cased key all give {0}.
  struct Case {
    const char* toml;
    Grid custom1;
  } cases[] = {
      {"custom1 = [7, 0, 7, -12]", {-12, 0, 7, 7}},
      {"custom1 = [0, 2.5, 'x', 3, true, [1], {a = 1}, 1979-05-27]", {0, 3}},
      {"custom1 = [5000000000, 1, -2147483648, 2147483647, -2147483649]", {-2147483648, 1, 2147483647}},
      {"custom1 = []", {0}},
      {"custom1 = 4", {0}},
      {"[custom1]\na = 1", {0}},
      {"Custom1 = [5]", {0}},
      {"other = 1", {0}},
  };
  // None of these inputs is a syntax error, so no dialog may be shown.
  testing::DialogCapture dialogs;
  TempFolder dir;
  for (const auto& c : cases) {
    testing::write_bytes(dir / "q.toml", c.toml);
    auto grids = load_custom_grids(dir / "q.toml");
    EXPECT_EQ(grids[0], c.custom1) << c.toml;
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(grids[i], Grid{0}) << c.toml;
  }
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(CustomGrids, EightKeysInOrder) {
  TempFolder dir;
  std::string text = "# template\n";
  // Keys are written from custom8 down to custom1 as custom_i = [i*10, -i], e.g. custom3 = [30,
  // -3]; each comes back sorted at index i-1, so the slot follows the key's number, not its place
  // in the file.
  for (int i = 8; i >= 1; --i) text += "custom" + std::to_string(i) + " = [" + std::to_string(i * 10) + ", " + std::to_string(-i) + "]\n";
  testing::write_bytes(dir / "q.toml", text);
  auto grids = load_custom_grids(dir / "q.toml");
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(grids[i - 1], (Grid{-i, i * 10}));
}

TEST(CustomGrids, UnreadableFilesGiveDefaultsSilently) {
  testing::DialogCapture dialogs;
  TempFolder dir;
  // A file that is not valid UTF-8, a folder and a missing path all give eight {0} grids and no
  // dialog.
  testing::write_bytes(dir / "latin1.toml", "custom1 = [1] # caf\xe9");
  std::filesystem::create_directory(dir / "folder.toml");
  for (auto path : {dir / "latin1.toml", dir / "folder.toml", dir / "missing.toml"}) {
    auto grids = load_custom_grids(path);
    for (const auto& grid : grids) EXPECT_EQ(grid, Grid{0}) << path;
  }
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(CustomGrids, SyntaxErrorShowsOneDialog) {
  testing::DialogCapture dialogs;
  TempFolder dir;
  testing::write_bytes(dir / "bad.toml", "custom1 = [1, 2\n");
  auto grids = load_custom_grids(dir / "bad.toml");
  for (const auto& grid : grids) EXPECT_EQ(grid, Grid{0});
  auto shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Custom File Error");
  // Only the start (with the path), the "at line " part and the closing pointer to documentation
  // are fixed; the parser's message in between is not checked.
  const std::string head = "There are syntax errors in the provided file at " + (dir / "bad.toml").string() + ".\n\n";
  EXPECT_EQ(shown[0].text.rfind(head, 0), 0u) << shown[0].text;
  EXPECT_NE(shown[0].text.find("at line "), std::string::npos);
  const std::string tail = "\n\n Refer to documentation for examples of the correct format.";
  EXPECT_EQ(shown[0].text.substr(shown[0].text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace morvane
