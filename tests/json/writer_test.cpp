/*
 * Tests the JSON writer: its pretty and compact layouts on one sample, the text it gives numbers
 * and strings, and that both layouts read back through Reader to the same value. The expected
 * texts show that object members are written in the order they were given.
 */
#include "utilities/json/writer.hpp"

#include "utilities/json/reader.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace morvane::json {
namespace {

// Covers every value kind and both empty containers. 0.1f is widened to double, so the float's
// exact value 0.10000000149011612 is what gets written.
Value sample() {
  return Value(Value::Object{
      {"name", "Pad"},
      {"tags", Value::Array{"a", "b"}},
      {"params", Value::Object{{"amp", Value::Object{{"f32", Number::of_float(static_cast<double>(0.1f))}}},
                               {"quant", Value::Object{{"i32", Number::of_signed(-3)}}}}},
      {"fields", Value::Object{}},
      {"list", Value::Array{}},
      {"on", true},
      {"none", nullptr},
  });
}

// Empty containers stay on one line as {} and [], and an empty array alone prints as "[]".
TEST(JsonWriter, PrettyLayoutIndentsTwoSpacesPerLevel) {
  EXPECT_EQ(write_pretty(sample()),
            "{\n"
            "  \"name\": \"Pad\",\n"
            "  \"tags\": [\n"
            "    \"a\",\n"
            "    \"b\"\n"
            "  ],\n"
            "  \"params\": {\n"
            "    \"amp\": {\n"
            "      \"f32\": 0.10000000149011612\n"
            "    },\n"
            "    \"quant\": {\n"
            "      \"i32\": -3\n"
            "    }\n"
            "  },\n"
            "  \"fields\": {},\n"
            "  \"list\": [],\n"
            "  \"on\": true,\n"
            "  \"none\": null\n"
            "}");
}

TEST(JsonWriter, CompactLayoutHasNoWhiteSpace) {
  EXPECT_EQ(write_compact(sample()),
            "{\"name\":\"Pad\",\"tags\":[\"a\",\"b\"],\"params\":{\"amp\":{\"f32\":0.10000000149011612},"
            "\"quant\":{\"i32\":-3}},\"fields\":{},\"list\":[],\"on\":true,\"none\":null}");
  EXPECT_EQ(write_pretty(Value(Value::Array{})), "[]");
}

// A float always carries a fraction or an exponent (1.0, not 1), so it reads back as a float. The
// largest unsigned value is written exactly. Infinity has no JSON form and is written as null.
TEST(JsonWriter, NumbersUseTheShortestRoundTripText) {
  EXPECT_EQ(write_compact(Number::of_float(1.0)), "1.0");
  EXPECT_EQ(write_compact(Number::of_float(0.5)), "0.5");
  EXPECT_EQ(write_compact(Number::of_float(1e16)), "1e16");
  EXPECT_EQ(write_compact(Number::of_unsigned(18446744073709551615u)), "18446744073709551615");
  EXPECT_EQ(write_compact(Number::of_float(std::numeric_limits<double>::infinity())), "null");
}

TEST(JsonWriter, StringsEscapeOnlyWhatJsonRequires) {
  EXPECT_EQ(quote("x\xff"), "\"x\xef\xbf\xbd\"");
  EXPECT_EQ(quote("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f\xc3\xa9"),
            "\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xc3\xa9\"");
}

// Comparing compact texts also checks that number kinds survive the round trip.
TEST(JsonWriter, WrittenTextReadsBackToTheSameValue) {
  for (const std::string& text : {write_pretty(sample()), write_compact(sample())}) {
    Reader r(text);
    auto v = r.read_value();
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(write_compact(v.value()), write_compact(sample()));
  }
}

}  // namespace
}  // namespace morvane::json
