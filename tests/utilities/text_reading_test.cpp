/*
 * Checks the text helpers that read numbers strictly, trim Unicode white space, round and write
 * decimals. Each test compares literal inputs with exact expected results, including the inputs
 * that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "utilities/text/float_rounding.hpp"
#include "utilities/text/number_reading.hpp"
#include "utilities/text/shortest_digits.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane::text {
namespace {

// The whole text must be a number: an optional single sign and digits, with leading zeros allowed.
// Surrounding spaces are refused, and out-of-range values give nullopt rather than wrapping.
TEST(TextReadingTest, ReadsSignedIntegersStrictly) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"5", 5},
      {"+3", 3},
      {"-12", -12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1.5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+-1", std::nullopt},
      {"five", std::nullopt},
  };
  // Quoting the text in the failure message makes empty and space-padded inputs visible.
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_i32(text), expected) << '"' << text << '"';
}

TEST(TextReadingTest, ReadsUnsignedIntegersWithOptionalPlus) {
  // A plus sign is accepted, but a minus sign is refused even on zero-free values such as "-1".
  EXPECT_EQ(parse_u32("+64"), 64u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_EQ(parse_u32("4294967296"), std::nullopt);
  EXPECT_EQ(parse_u32("-1"), std::nullopt);
  EXPECT_EQ(parse_u32("12x"), std::nullopt);
}

// Digits may sit on either side of the point, and the exponent may carry a sign. Overflow gives
// ±infinity and underflow gives 0. The long case shows that 1e-51 × 1e60 is read exactly as 1e9.
TEST(TextReadingTest, ReadsFloatsInTheAcceptedForms) {
  const std::pair<const char*, float> cases[] = {
      {"1", 1.0f},        {"+2.5", 2.5f},    {"-6", -6.0f},       {"1.", 1.0f},
      {".5", 0.5f},       {"1e3", 1000.0f},  {"1E-2", 0.01f},     {"2.5e+1", 25.0f},
      {"0.1", 0.1f},      {"-0", -0.0f},     {"1e40", INFINITY},  {"-1e40", -INFINITY},
      {"1e-50", 0.0f},    {"inf", INFINITY}, {"-Infinity", -INFINITY},
      {"0.000000000000000000000000000000000000000000000000001e60", 1e9f},
  };
  for (const auto& [text, expected] : cases) {
    const auto v = parse_f32(text);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(*v, expected) << text;
    // The sign is checked separately because -0.0 compares equal to 0.0.
    EXPECT_EQ(std::signbit(*v), std::signbit(expected)) << text;
  }
  // NaN is tested with isnan because it never compares equal to itself.
  EXPECT_TRUE(std::isnan(*parse_f32("NaN")));
  for (const char* bad : {"", "+", ".", "e5", "1e", "1e+", "1.2.3", " 1", "1 ", "0x10", "1_0", "1,5", "nan(1)",
                          "infinit", "--1"}) {
    EXPECT_EQ(parse_f32(bad), std::nullopt) << '"' << bad << '"';
  }
}

// Trimming removes ASCII and Unicode white space at both ends only, and leaves inner blanks,
// non-white characters and invalid bytes alone.
TEST(TextReadingTest, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_unicode_whitespace("  a b \t\n"), "a b");
  EXPECT_EQ(trim_unicode_whitespace("\xC2\xA0x\xE3\x80\x80"), "x");          // NBSP, ideographic space
  EXPECT_EQ(trim_unicode_whitespace("\xE2\x80\x83y\xE2\x80\xA8\xC2\x85"), "y");  // em space, line sep, NEL
  EXPECT_EQ(trim_unicode_whitespace("\xE2\x80\x8B" "z"), "\xE2\x80\x8B" "z");  // zero-width space is not white
  EXPECT_EQ(trim_unicode_whitespace("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(trim_unicode_whitespace("\xA0"), "\xA0");                          // stray byte, not UTF-8
  EXPECT_EQ(trim_unicode_whitespace(" \xC2\xA0 "), "");
  EXPECT_TRUE(is_blank("\t \xE2\x80\x80"));
  EXPECT_FALSE(is_blank(" . "));
}

// 0.49999997 + 0.5 rounds to 1.0 in float arithmetic, so this case shows the rounding does not
// simply add a half. The conversions turn NaN into 0, clamp at the type's limits and truncate
// toward zero: -7.9 becomes -7.
TEST(TextReadingTest, RoundsHalvesAwayAndConvertsSaturating) {
  EXPECT_EQ(round_half_away(2.5f), 3.0f);
  EXPECT_EQ(round_half_away(-2.5f), -3.0f);
  EXPECT_EQ(round_half_away(0.49999997f), 0.0f);
  EXPECT_EQ(saturating_to_i32(NAN), 0);
  EXPECT_EQ(saturating_to_i32(3e9f), 2147483647);
  EXPECT_EQ(saturating_to_i32(-3e9f), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(saturating_to_i32(-7.9f), -7);
  EXPECT_EQ(saturating_to_u32(-1.0f), 0u);
  EXPECT_EQ(saturating_to_u32(INFINITY), 4294967295u);
  EXPECT_EQ(round_to_i32(5.5f), 6);
}

// display_f32 never uses an exponent, so 1e20 is written in full and 1e-7 with its zeros.
TEST(TextReadingTest, WritesPlainAndFixedDecimals) {
  EXPECT_EQ(display_f32(1.0f), "1");
  EXPECT_EQ(display_f32(1e20f), "100000000000000000000");
  EXPECT_EQ(display_f32(1e-7f), "0.0000001");
  EXPECT_EQ(display_f32(-0.5f), "-0.5");
  EXPECT_EQ(display_f32(NAN), "NaN");
  // Exact binary ties go to the even digit; everything else to the nearest.
  EXPECT_EQ(fixed_decimals(0.25, 1), "0.2");
  EXPECT_EQ(fixed_decimals(2.5, 0), "2");
  EXPECT_EQ(fixed_decimals(0.125, 2), "0.12");
  // As a double, 1.005f lies just below 1.005, so it rounds down to 1.00.
  EXPECT_EQ(fixed_decimals(static_cast<double>(1.005f), 2), "1.00");
  EXPECT_EQ(fixed_decimals(-0.0, 2), "-0.00");
  // A negative value that rounds to zero keeps its minus sign.
  EXPECT_EQ(fixed_decimals(-0.001, 2), "-0.00");
  EXPECT_EQ(fixed_decimals(1e20, 1), "100000000000000000000.0");
}

}  // namespace
}  // namespace morvane::text
