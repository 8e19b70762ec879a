/*
 * Tests the default text handling that parameters fall back on. It checks how many decimals a step
 * size gives, and how floats are printed after snapping to the step, or at shortest precision when
 * there is no step. It also checks how numbers are read back once a unit suffix is removed, and
 * how JSON strings are written and parsed.
 */
#include <gtest/gtest.h>

#include "framework/default_value_text.hpp"
#include "framework/json_string.hpp"
#include "framework/parameter.hpp"

namespace morvane::framework {
namespace {

TEST(DefaultTextsTest, DecimalsFollowTheStepSize) {
  // Each pair is a step and its expected decimal count. Steps of 0.000001 and 0 give 0 decimals,
  // not 6, and a whole step of 25 also gives 0.
  const std::pair<float, int> cases[] = {{0.01f, 2}, {0.001f, 3}, {1.0f, 0}, {0.5f, 1}, {0.1f, 1},
                                         {0.00001f, 5}, {0.000001f, 0}, {0.0f, 0}, {25.0f, 0}};
  for (const auto& [step, decimals] : cases) EXPECT_EQ(decimals_for_step(step), decimals) << step;
}

TEST(DefaultTextsTest, FloatsShowWithTheirStepOrShortest) {
  EXPECT_EQ(default_float_text(0.005f, 0.001f), "0.005");
  // 123.75192 is printed with the three decimals of step 0.001: 123.752.
  EXPECT_EQ(default_float_text(123.75192f, 0.001f), "123.752");
  // Negative zero keeps its sign and still gets the step's two decimals.
  EXPECT_EQ(default_float_text(-0.0f, 0.01f), "-0.00");
  // The value is snapped to the step before it is printed.
  EXPECT_EQ(default_float_text(0.125f, 0.01f), "0.13");
  // -2.5 is 2.5 steps of 1. The half rounds away from zero to -3, not toward even.
  EXPECT_EQ(default_float_text(-2.5f, 1.0f), "-3");
  // Without a step the shortest text that names the float is used: eight significant digits here,
  // and plain "3" for a whole value.
  EXPECT_EQ(default_float_text(0.63095737f, std::nullopt), "0.63095737");
  EXPECT_EQ(default_float_text(3.0f, std::nullopt), "3");
}

TEST(DefaultTextsTest, ReadingRemovesTheUnitSuffix) {
  EXPECT_EQ(default_float_reading("12.5 ms", " ms"), 12.5f);
  // A repeated suffix is stripped as well, leaving 12.5.
  EXPECT_EQ(default_float_reading("12.5 ms ms", " ms"), 12.5f);
  // The suffix must match exactly, including its leading space, or reading fails.
  EXPECT_EQ(default_float_reading("12.5ms", " ms"), std::nullopt);
  // Text that parses as not-a-number is refused rather than returned.
  EXPECT_EQ(default_float_reading("nan", ""), std::nullopt);
  // A leading plus sign is accepted for integers.
  EXPECT_EQ(default_int_reading("+12 st", " st"), 12);
  // Integer reading refuses a decimal point, even when the fraction is zero.
  EXPECT_EQ(default_int_reading("12.0", ""), std::nullopt);
}

TEST(DefaultTextsTest, ParameterTrimsEnteredTextBeforeReading) {
  FloatParamConfig c;
  c.name = "Level";
  c.range = FloatRange::linear(-1.0f, 1.0f);
  c.step = 0.01f;
  FloatParameter p(c);
  EXPECT_EQ(p.text_to_plain("\xE2\x80\x83 0.5\t"), 0.5f);
  // The value -9 lies outside -1..1, so it is clamped to -1.
  EXPECT_EQ(p.text_to_plain("-9"), -1.0f);
  // Only a dot works as the decimal separator; a comma makes reading fail.
  EXPECT_EQ(p.text_to_plain("0,5"), std::nullopt);
  // On the linear range -1..1, normalized 0.75 is -1 + 0.75 * 2 = 0.5. It prints with the two
  // decimals of step 0.01.
  EXPECT_EQ(p.normalized_to_text(0.75f), "0.50");
}

TEST(DefaultTextsTest, JsonStringsEscapeWhatJsonRequires) {
  EXPECT_EQ(json_string(""), "\"\"");
  EXPECT_EQ(json_string("[]"), "\"[]\"");
  // Quote and backslash are escaped; the slash is left as it is.
  EXPECT_EQ(json_string("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
  EXPECT_EQ(json_string("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
  EXPECT_EQ(json_string(std::string("\x00\x01\x1f\x7f", 4)), "\"\\u0000\\u0001\\u001f\x7f\"");
  // Valid multi-byte sequences are copied unchanged.
  EXPECT_EQ(json_string("\xC3\xA9\xF0\x9F\x8E\xB9"), "\"\xC3\xA9\xF0\x9F\x8E\xB9\"");
  EXPECT_EQ(json_string("a\xFF" "b\xC3"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");  // not UTF-8
}

TEST(DefaultTextsTest, JsonStringReadingAcceptsOnlyOneStringWithBlanksAround) {
  EXPECT_EQ(parse_json_string("\"abc\""), "abc");
  // Space, tab, CR and LF may surround the string.
  EXPECT_EQ(parse_json_string(" \t\r\n\"abc\"  \n"), "abc");
  EXPECT_EQ(parse_json_string("\"\\u00e9\\n\\\"\""), "\xC3\xA9\n\"");
  // Each of these is refused: empty text, bare words, null, numbers, arrays, trailing text, two
  // strings, unknown escapes, an unterminated string, other leading bytes, and a form feed after
  // the string.
  for (const char* bad : {"", "abc", "null", "1", "[\"a\"]", "\"a\" x", "\"a\"\"b\"", "\"\\q\"", "\"open",
                          "\xC2\xA0\"a\"", "\xEF\xBB\xBF\"a\"", "\"a\"\f"}) {
    EXPECT_EQ(parse_json_string(bad), std::nullopt) << bad;
  }
  const std::string text = "mix \" \\ \x01 \t \xE6\x97\xA5";
  // Whatever json_string writes, parse_json_string reads back unchanged.
  EXPECT_EQ(parse_json_string(json_string(text)), text);
}

}  // namespace
}  // namespace morvane::framework
