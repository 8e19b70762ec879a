/*
 * Tests Utf16Pairs, which joins UTF-16 surrogate halves fed one unit at a time into characters. A
 * half without its partner is dropped. It also checks that utf16_units splits a character back
 * into one or two units that join again to the same character.
 */
#include "platform/utf16_pairs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::platform {
namespace {

// The characters a run of UTF-16 units, taken one at a time, gives.
std::u32string typed(const std::u16string& units) {
  Utf16Pairs pairs;
  std::u32string out;
  for (char16_t u : units)
    if (const char32_t c = pairs.take(u)) out += c;
  return out;
}

TEST(Utf16Pairs, JoinsHalvesAndDropsHalvesWithoutTheirPartner) {
  struct Case {
    const char* what;
    std::u16string units;
    std::u32string characters;
  } cases[] = {
      {"plain text", u"ab\u00fc", U"ab\u00fc"},
      {"a pair", u"\xD83D\xDE00", U"\U0001F600"},
      {"the last character there is", u"\xDBFF\xDFFF", U"\U0010FFFF"},
      {"the first above the plane", u"\xD800\xDC00", U"\U00010000"},
      {"pairs between text", u"a\xD83D\xDE00" u"b\xD83C\xDFB9", U"a\U0001F600b\U0001F3B9"},
      {"a second half alone", u"a\xDE00" u"b", U"ab"},
      {"a first half before text", u"\xD83D" u"ab", U"ab"},
      {"a first half before another pair", u"\xD83D\xD83D\xDE00", U"\U0001F600"},
      {"a first half at the end", u"a\xD83D", U"a"},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.units), c.characters) << c.what;
}

TEST(Utf16Pairs, AFirstHalfWaits) {
  Utf16Pairs pairs;
  // A first half gives nothing yet; waiting() reports that it is held for its partner.
  EXPECT_EQ(pairs.take(0xD83D), 0u);
  EXPECT_TRUE(pairs.waiting());
  EXPECT_EQ(pairs.take(0xDE00), U'\U0001F600');
  EXPECT_FALSE(pairs.waiting());
}

TEST(Utf16Pairs, CharactersSplitBackIntoTheirUnits) {
  // The values cover ASCII, the last character below the surrogate range's plane edge, the first
  // supplementary character, an emoji and the highest code point.
  for (const char32_t c : {U'a', U'\uFFFD', U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    char16_t units[2] = {};
    // utf16_units writes into the two-unit buffer and returns how many units it used.
    const int n = utf16_units(c, units);
    EXPECT_EQ(typed(std::u16string(units, units + n)), std::u32string(1, c)) << static_cast<unsigned>(c);
    EXPECT_EQ(n, c < 0x10000 ? 1 : 2);
  }
}

}  // namespace
}  // namespace morvane::platform
