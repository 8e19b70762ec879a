/*
 * Tests how preset files are rendered, written and loaded. host_state_to_preset and
 * render_preset_text produce a fixed JSON layout. write_preset_file stamps created and modified
 * times and drops curpre. load_preset_file accepts an object or a ten-element array, reports the
 * parser's exact message on bad input without touching the file, and gives an empty pool to old
 * presets that only name a legacy folder. Name derivation from paths and UTC timestamp formatting
 * are checked at the end.
 */
#include "preset/metadata.hpp"

#include "support/temp_folder.hpp"
#include "utilities/general/timestamp.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace morvane::preset {
namespace {
using testing::TempFolder;
using testing::read_bytes;
using testing::write_bytes;

// Params hold one value of each stored kind (f32, i32, bool, string). Field values are already
// JSON-encoded text, hence the inner quotes. curpre is included to show that it is dropped.
HostState sample_state() {
  HostState s;
  s.version = "1.3.1";
  s.params = {{"amp", 0.1f}, {"attcur", std::int32_t{5}}, {"densty", 1.0f}, {"on", true}, {"zz", std::string("t")}};
  s.fields = {{"bufdir", "\"\""}, {"curpre", "\"/p/Pad.mvp\""}, {"flpool", "\"[{\\\"path\\\":\\\"a.wav\\\",\\\"on\\\":true}]\""},
              {"morphex", "\"[]\""}, {"qntcst", "\"\""}};
  return s;
}

TEST(PresetText, RendersTheFixedLayoutByteForByte) {
  PresetMetadata meta;
  meta.name = "Pad";
  meta.tags = {"warm"};
  meta.created = "2025-03-07T09:05:01Z";
  meta.modified = "2025-03-08T10:00:00Z";
  auto file = host_state_to_preset(sample_state(), meta);
  ASSERT_TRUE(file);
  // Keys follow a fixed order, with params and fields sorted by key and two-space indentation.
  // Each param is a one-key object naming its kind. 0.1f is printed as its exact double expansion,
  // 1.0 keeps its ".0", field strings are escaped once more, curpre is omitted, and there is no
  // trailing newline.
  EXPECT_EQ(render_preset_text(file.value()),
            "{\n"
            "  \"name\": \"Pad\",\n"
            "  \"tags\": [\n"
            "    \"warm\"\n"
            "  ],\n"
            "  \"created\": \"2025-03-07T09:05:01Z\",\n"
            "  \"modified\": \"2025-03-08T10:00:00Z\",\n"
            "  \"version\": \"1.3.1\",\n"
            "  \"params\": {\n"
            "    \"amp\": {\n"
            "      \"f32\": 0.10000000149011612\n"
            "    },\n"
            "    \"attcur\": {\n"
            "      \"i32\": 5\n"
            "    },\n"
            "    \"densty\": {\n"
            "      \"f32\": 1.0\n"
            "    },\n"
            "    \"on\": {\n"
            "      \"bool\": true\n"
            "    },\n"
            "    \"zz\": {\n"
            "      \"string\": \"t\"\n"
            "    }\n"
            "  },\n"
            "  \"fields\": {\n"
            "    \"bufdir\": \"\\\"\\\"\",\n"
            "    \"flpool\": \"\\\"[{\\\\\\\"path\\\\\\\":\\\\\\\"a.wav\\\\\\\",\\\\\\\"on\\\\\\\":true}]\\\"\",\n"
            "    \"morphex\": \"\\\"[]\\\"\",\n"
            "    \"qntcst\": \"\\\"\\\"\"\n"
            "  }\n"
            "}");
}

TEST(PresetFileIo, WritingStampsTimesAndReadsBackTheSameState) {
  TempFolder dir;
  auto path = dir / "Pad.mvp";
  // Empty metadata writes no name or tags, so the text opens with the stamped times.
  ASSERT_TRUE(write_preset_file(path, sample_state(), PresetMetadata{}));
  std::string text = read_bytes(path);
  std::smatch m;
  std::regex layout(
      "\\{\n  \"created\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\",\n"
      "  \"modified\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\",\n  \"version\": \"1.3.1\",\n  \"params\": \\{\n[^]*");
  ASSERT_TRUE(std::regex_match(text, m, layout)) << text;
  // The timestamps have a fixed width, so string order is time order.
  EXPECT_LE(m[1].str(), m[2].str());
  EXPECT_EQ(text.find("curpre"), std::string::npos);

  auto loaded = load_preset_file(path);
  ASSERT_TRUE(loaded) << loaded.error();
  HostState expected = sample_state();
  expected.fields.erase("curpre");
  EXPECT_EQ(loaded.value().state.params, expected.params);
  EXPECT_EQ(loaded.value().state.fields, expected.fields);
  // The f32 survives the round trip as exactly 0.1f.
  EXPECT_EQ(std::get<float>(loaded.value().state.params.at("amp")), 0.1f);
  // With no stored name, the name comes from the file stem.
  EXPECT_EQ(loaded.value().metadata.name, "Pad");
  EXPECT_EQ(loaded.value().metadata.created, std::optional<std::string>(m[1].str()));

  // Rewriting keeps the given created time, while modified is always stamped afresh.
  PresetMetadata kept = loaded.value().metadata;
  kept.created = "2001-01-01T00:00:00Z";
  kept.modified = "2001-01-01T00:00:00Z";
  ASSERT_TRUE(write_preset_file(path, sample_state(), kept));
  auto again = load_preset_file(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value().metadata.created, "2001-01-01T00:00:00Z");
  EXPECT_NE(again.value().metadata.modified, "2001-01-01T00:00:00Z");
}

struct BadPreset {
  const char* what;
  std::string text;
  std::string message;
};

TEST(PresetFileIo, BrokenFilesGiveTheReadersMessage) {
  // 130 nested arrays inside params exceed the parser's recursion limit.
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  // Messages carry line and column positions from the parser. Metadata members must have the right
  // JSON types, and a duplicate member is refused. version is reported missing before params. The
  // array form must have exactly ten elements, with extra ones reported as trailing characters.
  // Each stored param needs exactly one known kind key with an in-range value.
  const BadPreset cases[] = {
      {"empty", "", "EOF while parsing a value at line 1 column 0"},
      {"blank", "\n\n", "EOF while parsing a value at line 3 column 0"},
      {"truncated", "{\n  \"version\": \"1.3.1\",\n  \"params\": {", "EOF while parsing an object at line 3 column 13"},
      {"not json", "hello", "expected value at line 1 column 1"},
      {"number", "5", "invalid type: integer `5`, expected struct PresetFile at line 1 column 1"},
      {"version type", "{\"version\": 1, \"params\": {}}", "invalid type: integer `1`, expected a string at line 1 column 13"},
      {"params type", "{\"version\": \"1\", \"params\": []}", "invalid type: sequence, expected a map at line 1 column 27"},
      {"tags type", "{\"tags\": \"a\"}", "invalid type: string \"a\", expected a sequence at line 1 column 12"},
      {"tag type", "{\"tags\": [1]}", "invalid type: integer `1`, expected a string at line 1 column 11"},
      {"created type", "{\"created\": false}", "invalid type: boolean `false`, expected a string at line 1 column 17"},
      {"duplicate name", "{\"name\": \"a\", \"name\": \"b\"}", "duplicate field `name` at line 1 column 20"},
      {"missing version", "{\"params\": {}}", "missing field `version` at line 1 column 14"},
      {"missing both", "{\"name\": \"x\"}", "missing field `version` at line 1 column 13"},
      {"missing params", "{\n  \"version\": \"1\"\n}", "missing field `params` at line 3 column 1"},
      {"nesting", "{\"version\": \"1\", \"params\": {\"a\": " + deep + "}}",
       "recursion limit exceeded at line 1 column 159"},
      {"short array", "[\"n\", \"\", \"\", \"\", [], null, null]",
       "invalid length 7, expected struct PresetFile with 10 elements at line 1 column 33"},
      {"array of eight", "[\"n\", \"\", \"\", \"\", [], null, null, \"1\"]",
       "invalid length 8, expected struct PresetFile with 10 elements at line 1 column 38"},
      {"long array", "[\"\",\"\",\"\",\"\",[],null,null,\"1\",{},{},5]", "trailing characters at line 1 column 37"},
      {"trailing", "{\"version\": \"1\", \"params\": {}} x", "trailing characters at line 1 column 32"},
      {"bad stored value", "{\"version\": \"1\", \"params\": {\"a\": {\"f64\": 1}}}",
       "unknown variant `f64`, expected one of `f32`, `i32`, `bool`, `string`"},
      {"two kinds", "{\"version\": \"1\", \"params\": {\"a\": {\"f32\": 1, \"i32\": 1}}}",
       "invalid value: map, expected map with a single key"},
      {"i32 range", "{\"version\": \"1\", \"params\": {\"a\": {\"i32\": 3000000000}}}",
       "invalid value: integer `3000000000`, expected i32"},
      {"i32 float", "{\"version\": \"1\", \"params\": {\"a\": {\"i32\": 1.5}}}",
       "invalid type: floating point `1.5`, expected i32"},
      {"bare value", "{\"version\": \"1\", \"params\": {\"a\": 0.5}}",
       "invalid type: floating point `0.5`, expected string or map"},
      {"field type", "{\"version\": \"1\", \"params\": {}, \"fields\": {\"qntcst\": 5}}",
       "invalid type: integer `5`, expected a string"},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    auto path = dir / "bad.mvp";
    write_bytes(path, c.text);
    auto loaded = load_preset_file(path);
    ASSERT_FALSE(loaded) << c.what;
    EXPECT_EQ(loaded.error(), c.message) << c.what;
    // A failed load leaves the file's bytes unchanged.
    EXPECT_EQ(read_bytes(path), c.text) << c.what;
  }
  auto missing = load_preset_file(dir / "none.mvp");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(PresetFileIo, AcceptsBothFormsAndIgnoresUnknownMembers) {
  TempFolder dir;
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // The unknown member rating is skipped even at 300 levels deep. The repeated amp key keeps the
  // last value, 0.25. curpre is dropped on load. In the array form the version, params and fields
  // are the eighth, ninth and tenth elements.
  const std::string object_form =
      "{\"rating\": " + deep + ", \"version\": \"1.3.1\", \"params\": {\"amp\": {\"f32\": 0.5}, \"amp\": {\"f32\": 0.25}},"
      " \"fields\": {\"qntcst\": \"\\\"q.toml\\\"\", \"curpre\": \"\\\"x.mvp\\\"\"}}";
  const std::string array_form =
      "[\"\", \"\", \"\", \"\", [], null, null, \"1.3.1\", {\"amp\": {\"f32\": 0.25}}, {\"qntcst\": \"\\\"q.toml\\\"\"}]";
  for (const auto& text : {object_form, array_form}) {
    write_bytes(dir / "Pad.mvp", text);
    auto loaded = load_preset_file(dir / "Pad.mvp");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value().metadata.name, "Pad");
    EXPECT_EQ(loaded.value().state.version, "1.3.1");
    EXPECT_EQ(loaded.value().state.params, (std::map<std::string, StoredValue>{{"amp", 0.25f}}));
    EXPECT_EQ(loaded.value().state.fields, (std::map<std::string, std::string>{{"qntcst", "\"q.toml\""}}));
  }
  // Only an absent or empty name falls back to the stem; a single space is kept.
  write_bytes(dir / "Pad.mvp", "{\"name\": \" \", \"version\": \"1\", \"params\": {}}");
  EXPECT_EQ(load_preset_file(dir / "Pad.mvp").value().metadata.name, " ");
}

TEST(PresetFileIo, OldFilesWithALegacyFolderGetAnEmptyPool) {
  struct Case {
    const char* fields;
    bool gains_pool;
  };
  // A pool of "\"\"" is added only when bufdir is a quoted, non-blank string and no flpool exists.
  // A whitespace-only bufdir (including a no-break space), an unquoted one, or an existing pool
  // adds nothing.
  const Case cases[] = {
      {"", false},
      {", \"fields\": {\"bufdir\": \"\\\"/samples\\\"\"}", true},
      {", \"fields\": {\"bufdir\": \"\\\" \\u00a0\\\"\"}", false},
      {", \"fields\": {\"bufdir\": \"/samples\"}", false},
      {", \"fields\": {\"bufdir\": \"\\\"/samples\\\"\", \"flpool\": \"\\\"[]\\\"\"}", false},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    write_bytes(dir / "old.mvp", std::string("{\"version\": \"1.1.0\", \"params\": {}") + c.fields + "}");
    auto loaded = load_preset_file(dir / "old.mvp");
    ASSERT_TRUE(loaded) << loaded.error();
    auto pool = loaded.value().state.fields.find("flpool");
    if (c.gains_pool) {
      ASSERT_NE(pool, loaded.value().state.fields.end()) << c.fields;
      EXPECT_EQ(pool->second, "\"\"");
    } else if (pool != loaded.value().state.fields.end()) {
      EXPECT_EQ(pool->second, "\"[]\"") << c.fields;
    }
  }
}

TEST(PresetNames, StemOrUntitled) {
  // The name is the stem of the path, so a.b.mvp gives "a.b" and ".mvp" stays ".mvp". A trailing
  // separator, "..", or bytes that are not UTF-8 give "Untitled".
  EXPECT_EQ(preset_name_from_path("/x/Pad.mvp"), "Pad");
  EXPECT_EQ(preset_name_from_path("a.b.mvp"), "a.b");
  EXPECT_EQ(preset_name_from_path("/x/.mvp"), ".mvp");
#ifndef _WIN32  // a name that is not UTF-8 exists only where names are bytes
  EXPECT_EQ(preset_name_from_path("/x/\xff.mvp"), "Untitled");
#endif
  EXPECT_EQ(preset_name_from_path("/x/"), "Untitled");
  EXPECT_EQ(preset_name_from_path(".."), "Untitled");
}

TEST(PresetNames, TextIsReadAsUtf8OnEverySystem) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {{"/x/\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.mvp", "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
               {"/x/Pad.mvp", "Pad"},
               {"/x/\xff.mvp", "Untitled"},
               {"", "Untitled"}};
  // The text is decoded as UTF-8 before the stem is taken, and empty or undecodable text gives
  // "Untitled".
  for (const auto& c : cases) EXPECT_EQ(preset_name_from_path_text(c.text), c.name) << c.text;
}

TEST(UtcTimestamp, CountsGregorianDates) {
  // Seconds since the epoch are converted with Gregorian leap rules: a leap day in a century year
  // divisible by 400, and a century year without one. A negative count clamps to the epoch start.
  EXPECT_EQ(utc_timestamp_of(951825600), "2000-02-29T12:00:00Z");
  EXPECT_EQ(utc_timestamp_of(4107542400), "2100-03-01T00:00:00Z");
  EXPECT_EQ(utc_timestamp_of(1741338301), "2025-03-07T09:05:01Z");
  EXPECT_EQ(utc_timestamp_of(-5), "1970-01-01T00:00:00Z");
  EXPECT_TRUE(std::regex_match(utc_timestamp(), std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")));
}

}  // namespace
}  // namespace morvane::preset
