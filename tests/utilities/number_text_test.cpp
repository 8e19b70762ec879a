// Expected texts are those of the ryu/serde_json writer the files were
// originally written with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "utilities/json/number_text.hpp"
#include "utilities/text/number_reading.hpp"

namespace morvane::json {
namespace {

// Pairs a float with the exact text format_f32 must give; printing the text on failure shows which
// case broke.
struct F32Case {
  float value;
  const char* text;
};

TEST(NumberTextTest, FormatsFloatsLikeTheFileWriter) {
  // Floats stay plain up to 13 integer digits (1e12) and switch to exponent form at 1e13; small
  // values stay plain down to 1e-6 and switch at 1e-7. Whole values keep a ".0".
  const F32Case cases[] = {
      {1.0f, "1.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {0.63095737f, "0.63095737"},
      {0.99999f, "0.99999"},
      {0.005f, "0.005"},
      {123.752f, "123.752"},
      {-2.5f, "-2.5"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},        // 13 digits: still plain
      {9999999e6f, "9999999000000.0"},
      {1e13f, "1e13"},                   // 14 digits: exponent form
      {1.5e20f, "1.5e20"},
      {3.4028235e38f, "3.4028235e38"},
      {1e-5f, "0.00001"},
      {1e-6f, "0.000001"},               // floats stay plain one order further down
      {1.5e-6f, "0.0000015"},
      {1e-7f, "1e-7"},
      {1.4e-45f, "1e-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
}

TEST(NumberTextTest, FormatsDoublesLikeTheFileWriter) {
  // Doubles stay plain one order further up than floats, to 1e15, and switch to exponent form at
  // 1e16; 1.5e-5 is still plain.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.5e20, "1.5e20"},
      {123456789012345.6, "123456789012345.6"},
      {1e-4, "0.0001"},
      {1e-5, "0.00001"},
      {1.5e-5, "0.000015"},
      {1e-7, "1e-7"},
      {-2.5e-9, "-2.5e-9"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_f64(value), text) << text;
}

// JSON has no spelling for NaN or infinity, so either sign gives null.
TEST(NumberTextTest, NonFiniteNumbersAreNotJson) {
  EXPECT_EQ(format_f32(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(format_f32(-std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(format_f64(std::numeric_limits<double>::infinity()), "null");
}

TEST(NumberTextTest, EveryFloatTextReadsBackToTheSameBits) {
  // The fixed seed gives the same 200000 bit patterns on every run, so a failure reproduces.
  std::mt19937 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = rng();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Non-finite patterns are skipped because they are written as null, not as a number.
    if (!std::isfinite(value)) continue;
    const auto back = text::parse_f32(format_f32(value));
    ASSERT_TRUE(back.has_value()) << format_f32(value);
    std::uint32_t back_bits;
    // Comparing bits rather than floats tells -0.0 from 0.0 and catches a result that is one unit
    // off.
    std::memcpy(&back_bits, &*back, sizeof back_bits);
    ASSERT_EQ(back_bits, bits) << format_f32(value);
  }
}

}  // namespace
}  // namespace morvane::json
