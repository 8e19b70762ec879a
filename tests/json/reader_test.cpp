/*
 * Tests the JSON reader: the exact text of its syntax and type errors with their line and column,
 * the nesting limit, values that keep member order and repeated keys, the syntax-only skip_value
 * path, and the streaming begin_object / next_key / colon / end_object calls that record readers
 * make. Most syntax cases go through read_error, which reads one value and then calls finish so
 * that text after the value is also rejected. Typed reads such as read_string report the kind and
 * text of what they found. fail_object and fail_array attach the reader's current position to a
 * message the caller supplies.
 */
#include "utilities/json/reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace morvane::json {
namespace {

// Returns the value's own error first, so a trailing-text error from finish only appears when the
// value parsed. The literal "ok" marks that both steps succeeded.
std::string read_error(std::string_view text) {
  Reader r(text);
  auto v = r.read_value();
  if (!v) return v.error();
  auto end = r.finish();
  return end ? std::string("ok") : end.error();
}

struct ErrorCase {
  std::string text;
  std::string message;
};

TEST(JsonReader, SyntaxErrorsNameWhatAndWhere) {
  const ErrorCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"1 x", "trailing characters at line 1 column 3"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1e999", "number out of range at line 1 column 5"},
      {"[\n  1,\n  x\n]", "expected value at line 3 column 3"},
      {"[1]]", "trailing characters at line 1 column 4"},
  };
  // Streaming the input into the failure message shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// The limit counts open containers: 127 nested pairs read, and the 128th bracket fails at its own
// column. Each "{\"a\":" is 5 characters, so the 128th brace sits at 127 * 5 + 1 = 636.
TEST(JsonReader, NestingStopsAtTheHundredTwentyEighthContainer) {
  EXPECT_EQ(read_error(std::string(127, '[') + std::string(127, ']')), "ok");
  EXPECT_EQ(read_error(std::string(128, '[') + std::string(128, ']')),
            "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(read_error(objects), "recursion limit exceeded at line 1 column 636");
}

TEST(JsonReader, ReadsValuesKeepingMemberOrderAndDuplicates) {
  Reader r(" {\"b\": [1, -2, 2.5, -0, 18446744073709551616, true, null], \"a\": \"x\\u00e9\\ud83d\\ude00\", \"b\": {}} ");
  auto v = r.read_value();
  ASSERT_TRUE(v) << v.error();
  ASSERT_TRUE(r.finish());
  const auto* o = v.value().as_object();
  ASSERT_NE(o, nullptr);
  // Repeated keys are not merged: both "b" members stay in the object, in input order.
  ASSERT_EQ(o->size(), 3u);
  EXPECT_EQ((*o)[0].key, "b");
  EXPECT_EQ((*o)[1].key, "a");
  EXPECT_EQ(*(*o)[1].value.as_string(), "x\xc3\xa9\xf0\x9f\x98\x80");
  const auto* a = (*o)[0].value.as_array();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->size(), 7u);
  EXPECT_EQ(*(*a)[0].as_number(), Number::of_unsigned(1));
  EXPECT_EQ(*(*a)[1].as_number(), Number::of_signed(-2));
  EXPECT_EQ(*(*a)[2].as_number(), Number::of_float(2.5));
  EXPECT_EQ((*a)[3].as_number()->kind, Number::Kind::Float);  // -0 is a float
  EXPECT_TRUE(std::signbit((*a)[3].as_number()->f));
  EXPECT_EQ(*(*a)[4].as_number(), Number::of_float(18446744073709551616.0));
  EXPECT_EQ(*(*a)[5].as_bool(), true);
  EXPECT_TRUE((*a)[6].is_null());
  // find() takes the last of repeated keys.
  EXPECT_NE(v.value().find("b")->as_object(), nullptr);
}

// skip_value has no 128 limit, so 1000 nested arrays pass. The reader then stands right after the
// skipped value, and the next read_value skips the space and returns 5.
TEST(JsonReader, SkipValueChecksSyntaxWithoutANestingLimit) {
  const std::string deep = std::string(1000, '[') + std::string(1000, ']') + " 5";
  Reader r(deep);
  ASSERT_TRUE(r.skip_value());
  auto five = r.read_value();
  ASSERT_TRUE(five);
  EXPECT_EQ(*five.value().as_number(), Number::of_unsigned(5));

  // Some skip_value messages differ from read_value's for the same text. For example, "[1,]" gives
  // "expected value" here but "trailing comma" from read_value.
  const ErrorCase cases[] = {
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\":1,\"b\"}", "expected `:` at line 1 column 11"},
      {"{\"a\":1 2}", "expected `,` or `}` at line 1 column 8"},
      {"[[1]", "EOF while parsing a list at line 1 column 4"},
      {"{3:1}", "key must be a string at line 1 column 2"},
  };
  for (const auto& c : cases) {
    Reader bad(c.text);
    auto s = bad.skip_value();
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error(), c.message) << c.text;
  }
}

// Integers are quoted as written. Floats are rewritten in shortest form: an integral value gets
// ".0" (1e2 becomes 100.0), and very large or small values use an exponent (1e30, 1e-7). For
// scalars the column is the end of the token. For containers it is the character just before the
// bracket, so "[1]" reports column 0 and " {}" column 1.
TEST(JsonReader, TypeErrorsNameWhatWasFound) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
      {"-5", "invalid type: integer `-5`, expected a string at line 1 column 2"},
      {"1.5", "invalid type: floating point `1.5`, expected a string at line 1 column 3"},
      {"1e2", "invalid type: floating point `100.0`, expected a string at line 1 column 3"},
      {"1e30", "invalid type: floating point `1e30`, expected a string at line 1 column 4"},
      {"0.0000001", "invalid type: floating point `1e-7`, expected a string at line 1 column 9"},
      {"true", "invalid type: boolean `true`, expected a string at line 1 column 4"},
      {"null", "invalid type: null, expected a string at line 1 column 4"},
      {"[1]", "invalid type: sequence, expected a string at line 1 column 0"},
      {" {}", "invalid type: map, expected a string at line 1 column 1"},
  };
  for (const auto& c : cases) {
    Reader r(c.text);
    auto s = r.read_string();
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error(), c.message);
  }
  // The found string is quoted again with its escape kept. Column 6 is its closing quote.
  Reader r("\"a\\\"b\"");
  auto e = r.read_bool();
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error(), "invalid type: string \"a\\\"b\", expected a boolean at line 1 column 6");
}

// A typed object read the way record readers use the reader.
TEST(JsonReader, TypedReadersPlaceTheirOwnErrorsAfterTheObject) {
  // The argument to begin_object names the expected type in a type error. next_key returns an
  // empty optional once the object has closed. Each value must be preceded by colon(), and unknown
  // keys are passed over with skip_value.
  auto read_record = [](std::string_view text) -> std::string {
    Reader r(text);
    if (auto s = r.begin_object("struct Rec"); !s) return s.error();
    std::optional<std::string> name;
    std::optional<bool> on;
    for (;;) {
      auto key = r.next_key();
      if (!key) return key.error();
      if (!key.value()) break;
      if (*key.value() == "name") {
        // The duplicate check runs before colon(), so the error points at the end of the second
        // key. In "{\"name\":\"a\",\"name\"" that key ends at column 18.
        if (name) return r.fail_object("duplicate field `name`").message;
        if (auto c = r.colon(); !c) return c.error();
        auto s = r.read_string();
        if (!s) return s.error();
        name = s.value();
      } else if (*key.value() == "on") {
        if (auto c = r.colon(); !c) return c.error();
        auto b = r.read_bool();
        if (!b) return b.error();
        on = b.value();
      } else {
        // Unknown members, such as the nested "x": [[{}]] in the first call, are skipped without
        // any nesting limit.
        if (auto c = r.colon(); !c) return c.error();
        if (auto s = r.skip_value(); !s) return s.error();
      }
    }
    if (!name) return r.fail_object("missing field `name`").message;
    if (auto s = r.end_object(); !s) return s.error();
    if (auto s = r.finish(); !s) return s.error();
    // When "on" is absent it counts as true.
    return "name=" + *name + " on=" + (on.value_or(true) ? "1" : "0");
  };
  EXPECT_EQ(read_record("{\"x\": [[{}]], \"name\": \"a\", \"on\": false}"), "name=a on=0");
  EXPECT_EQ(read_record("{}"), "missing field `name` at line 1 column 2");
  EXPECT_EQ(read_record("{\n  \"on\": true\n}"), "missing field `name` at line 3 column 1");
  EXPECT_EQ(read_record("{\"name\":\"a\",\"name\":\"b\"}"), "duplicate field `name` at line 1 column 18");
  EXPECT_EQ(read_record("{\"name\": 3}"), "invalid type: integer `3`, expected a string at line 1 column 10");
  // The text after "expected" comes from the begin_object argument.
  EXPECT_EQ(read_record("7"), "invalid type: integer `7`, expected struct Rec at line 1 column 1");
  EXPECT_EQ(read_record("{\"name\":\"a\"} x"), "trailing characters at line 1 column 14");
}

// Calling end_array while elements remain fails as trailing characters instead of skipping them.
TEST(JsonReader, ArraysEndOnlyAtTheirBracket) {
  Reader r("[1, 2, 3]");
  ASSERT_TRUE(r.begin_array());
  for (int i = 0; i < 2; ++i) {
    auto more = r.next_element();
    ASSERT_TRUE(more && more.value());
    ASSERT_TRUE(r.read_value());
  }
  auto end = r.end_array();
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error(), "trailing characters at line 1 column 8");

  Reader short_array("[1]");
  ASSERT_TRUE(short_array.begin_array());
  ASSERT_TRUE(short_array.next_element().value());
  ASSERT_TRUE(short_array.read_value());
  // next_element returns false once the closing bracket is read. fail_array then reports at column
  // 3, past the bracket, which lets a caller reject a wrong element count.
  ASSERT_FALSE(short_array.next_element().value());
  EXPECT_EQ(short_array.fail_array("invalid length 1, expected two").message,
            "invalid length 1, expected two at line 1 column 3");
}

}  // namespace
}  // namespace morvane::json
