#include "utilities/general/toml_document.hpp"

#include "support/dialog_capture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/general/custom_grids.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Texts that once led the parser into undefined behaviour or a failed check
// give its ordinary syntax errors.
TEST(TomlDocument, TextsTheParserMishandledGiveSyntaxErrors) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"a\uFEFD", "Error while parsing key-value pair: expected '=', saw '\uFEFD' at line 1, column 2"},
      {"a\u00e9", "Error while parsing key-value pair: expected '=', saw '\u00e9' at line 1, column 2"},
      {"a = 1 \uFB26", "Error while parsing key-value pair: expected a comment or whitespace, saw '\uFB26' at line 1, column 7"},
      {"a\u3001", "Error while parsing key-value pair: expected '=', saw '\u3001' at line 1, column 2"},
      {" [\n", "Error while parsing key: expected bare key starting character or string delimiter, saw '\\n' at line 1, column 3"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_toml(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
}

TEST(TomlDocument, TheNonAsciiBlanksAndTextsStillRead) {
  auto parsed = parse_toml("# caf\u00e9 \uFEFD\nkey = \"\u00e9\u3001\uFB26\"\n");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed.value()["key"].value_or(std::string()), "\u00e9\u3001\uFB26");
  // Blanks outside ASCII are refused as the parser always did.
  for (const char* blank : {"\u00A0", "\u3000", "\u2003"}) {
    auto spaced = parse_toml(std::string("a =") + blank + "1");
    ASSERT_FALSE(spaced) << blank;
    EXPECT_NE(spaced.error().find("at line 1"), std::string::npos) << spaced.error();
  }
}

// Both files read through the parser take such a text as a broken file.
TEST(TomlDocument, ConfigurationAndQuantizationFilesTakeThemAsSyntaxErrors) {
  testing::TempFolder dir;
  for (const char* text : {"a\uFEFD", " [\n"}) {
    testing::write_bytes(dir / "config", text);
    EXPECT_EQ(read_config_key("a", dir / "config"), std::nullopt) << text;
    testing::DialogCapture dialogs;
    testing::write_bytes(dir / "q.toml", text);
    auto grids = load_custom_grids(dir / "q.toml");
    EXPECT_EQ(grids[0], std::vector<std::int32_t>{0});
    ASSERT_EQ(dialogs.shown().size(), 1u) << text;
    EXPECT_EQ(dialogs.shown()[0].title, "Custom File Error");
  }
}

}  // namespace
}  // namespace morvane
