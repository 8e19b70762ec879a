/*
 * Tests the five persisted texts (bufdir, qntcst, morphex, flpool, curpre). save_persisted_fields
 * maps each name to its text encoded as a JSON string literal. restore_persisted_fields decodes
 * only exact-name entries whose value is one complete JSON string and leaves every other text as
 * it was. The quant file name and custom path are read from the trimmed qntcst text without
 * changing the stored text.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "plugin/grain_params.hpp"

namespace morvane {
namespace {

using FieldMap = std::map<std::string, std::string>;

// Reads all five texts, for before/after comparisons.
std::map<std::string, std::string> texts(const GrainParams& p) {
  return {{"bufdir", p.bufdir->read()},
          {"qntcst", p.qntcst->read()},
          {"morphex", p.morphex->read()},
          {"flpool", p.flpool->read()},
          {"curpre", p.curpre->read()}};
}

TEST(PersistedFieldsTest, FreshInstanceSavesEmptyStringsAndTheEmptyList) {
  const auto params = new_grain_params();
  const FieldMap expected = {
      {"bufdir", "\"\""}, {"curpre", "\"\""}, {"flpool", "\"\""}, {"morphex", "\"[]\""}, {"qntcst", "\"\""}};
  EXPECT_EQ(save_persisted_fields(*params), expected);
  EXPECT_EQ(pool_field_text(*params), "");
}

TEST(PersistedFieldsTest, SavedTextsAreJsonStrings) {
  const auto params = new_grain_params();
  params->bufdir->replace("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f \xC3\xA9\xE6\x97\xA5");
  EXPECT_EQ(save_persisted_fields(*params).at("bufdir"),
            "\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xC3\xA9\xE6\x97\xA5\"");
}

TEST(PersistedFieldsTest, SaveThenRestoreKeepsEveryText) {
  const auto a = new_grain_params();
  a->bufdir->replace("C:\\Old Samples\\");
  a->qntcst->replace("quote \" backslash \\ tab\t nul-ish \x01");
  a->morphex->replace(R"(["gain","density"])");
  a->flpool->replace(R"([{"path":"C:\\a\\b.wav","on":true}])");
  a->curpre->replace("Pr\xC3\xA9sets/\xF0\x9F\x8E\xB9 lead\r\n.mvp");
  const auto b = new_grain_params();
  // The texts go round through the encoded map from one instance into another.
  restore_persisted_fields(*b, save_persisted_fields(*a));
  EXPECT_EQ(texts(*b), texts(*a));
  EXPECT_EQ(pool_field_text(*b), a->flpool->read());
}

TEST(PersistedFieldsTest, RestoreIgnoresWhatDoesNotBelong) {
  // Each map must leave all five texts unchanged. Names are case-sensitive and take no group
  // prefix. A value must be exactly one JSON string: an array, null, a number, a bad escape, an
  // unterminated string or trailing text are all ignored.
  const FieldMap ignored[] = {
      {},
      {{"other", "\"x\""}},
      {{"FLPOOL", "\"x\""}, {"Qntcst", "\"x\""}},
      {{"sn0_flpool", "\"x\""}, {"s15_bufdir", "\"x\""}},
      {{"flpool", "[{\"path\":\"a\",\"on\":true}]"}},  // an array, not a string
      {{"qntcst", "null"}, {"bufdir", "5"}, {"curpre", "\"bad \\q escape\""}, {"morphex", "\"unterminated"}},
      {{"curpre", "\"x\" y"}},
  };
  for (const auto& fields : ignored) {
    const auto params = new_grain_params();
    params->flpool->replace("pool");
    const auto before = texts(*params);
    restore_persisted_fields(*params, fields);
    // The failure message shows the first key, or {} for the empty map.
    EXPECT_EQ(texts(*params), before) << (fields.empty() ? "{}" : fields.begin()->first);
  }
}

TEST(PersistedFieldsTest, GoodEntriesApplyBesideBadOnes) {
  const auto params = new_grain_params();
  params->flpool->replace("pool");
  // Whitespace around the literal is allowed. "[]" is a JSON array rather than a string, so flpool
  // keeps "pool", while the empty literal does clear curpre.
  restore_persisted_fields(*params, {{"flpool", "[]"}, {"qntcst", " \t\"a.toml\"\r\n "}, {"curpre", "\"\""}});
  EXPECT_EQ(params->flpool->read(), "pool");
  EXPECT_EQ(params->qntcst->read(), "a.toml");
  EXPECT_EQ(params->curpre->read(), "");
  EXPECT_EQ(params->morphex->read(), "[]");  // absent keys keep their text
}

// The path is trimmed, either separator is accepted, trailing separators and "." components are
// dropped, and only the last extension is removed. A leading-dot name is kept whole. Drive-only,
// root, "..", "." and share-only paths give nullopt. An invalid byte is replaced as the last case
// shows.
TEST(PersistedFieldsTest, QuantFileNameIsTheStemOfTheTrimmedPath) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", std::nullopt},
      {" \t\xC2\xA0 ", std::nullopt},
      {"  C:\\Users\\me\\custom_quantization.toml \n", "custom_quantization"},
      {"/home/me/grids/", "grids"},
      {"C:\\grids\\", "grids"},
      {"a/b.tar.gz", "b.tar"},
      {"dir/.hidden", ".hidden"},
      {"dir/name.", "name"},
      {"dir/noext", "noext"},
      {"mixed\\sep/file.toml", "file"},
      {"dir/file.toml/.", "file"},
      {"C:", std::nullopt},
      {"C:\\", std::nullopt},
      {"/", std::nullopt},
      {"dir/..", std::nullopt},
      {".", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"\\\\server\\share\\q.toml", "q"},
      {"dir/bad\xFFname.toml", "bad\xEF\xBF\xBDname"},
  };
  const auto params = new_grain_params();
  for (const auto& [path, expected] : cases) {
    params->qntcst->replace(path);
    EXPECT_EQ(quant_file_name(*params), expected) << '"' << path << '"';
  }
}

TEST(PersistedFieldsTest, CustomQuantPathIsTrimmedLikeTheShownName) {
  const auto params = new_grain_params();
  // The trailing multibyte sequence counts as whitespace here, as the expected result shows.
  params->qntcst->replace(" \t/home/me/q.toml\xE3\x80\x80\n");
  EXPECT_EQ(custom_quant_path(*params), "/home/me/q.toml");
  EXPECT_EQ(params->qntcst->read(), " \t/home/me/q.toml\xE3\x80\x80\n");  // the stored text is unchanged
  params->qntcst->replace("   ");
  // Blank text gives an empty path rather than nullopt.
  EXPECT_EQ(custom_quant_path(*params), "");
}

}  // namespace
}  // namespace morvane
