/*
 * Tests how the plugin's host state is saved and restored through a ParameterRegistry built over a
 * GrainParams handle. A HostState holds the version, a typed value per parameter id, and a map of
 * persisted fields whose texts are already encoded as JSON string literals. The tests cover the
 * default state and its JSON form, byte-identical save/restore/save, clamping of out-of-range and
 * non-finite values, and restore resetting smoothers. They also check that malformed JSON either
 * fails as a whole or applies only the entries that read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/host_state_json.hpp"
#include "framework/parameter_registry.hpp"
#include "plugin/grain_params.hpp"

namespace morvane {
namespace {

using framework::ParameterRegistry;

// The registry stamps this string into every saved state, and the first test reads it back.
constexpr const char* version = "1.3.1";

// Each instance owns its own params and a registry bound to them. Members are initialised in
// declaration order, so params exists before the registry is given it.
struct Instance {
  GrainParamsHandle params = new_grain_params();
  ParameterRegistry registry{params, version};
};

TEST(HostStateTest, DefaultStateHoldsEveryParameterAndTheFiveFields) {
  Instance a;
  const HostState state = a.registry.save_state();
  EXPECT_EQ(state.version, "1.3.1");
  // 37 live parameters, plus 16 snapshot groups of 25, plus mxvoizz: 37 + 400 + 1 = 438.
  EXPECT_EQ(state.params.size(), 438u);
  // Exact float equality holds because the saved value is the stored default, bit for bit, and
  // srcrng's default is 0.99999, not 1.
  EXPECT_EQ(std::get<float>(state.params.at("srcrng")), 0.99999f);
  EXPECT_EQ(std::get<float>(state.params.at("gain")), 0.63095737f);
  EXPECT_EQ(std::get<std::int32_t>(state.params.at("mxvoizz")), 64);
  EXPECT_EQ(std::get<bool>(state.params.at("on")), true);
  EXPECT_EQ(std::get<bool>(state.params.at("s15_flld")), false);
  // Each field text is stored as a JSON string literal. An empty text is therefore two quote
  // characters, and morphex's empty list is the quoted "[]".
  const std::map<std::string, std::string> fields = {
      {"bufdir", "\"\""}, {"curpre", "\"\""}, {"flpool", "\"\""}, {"morphex", "\"[]\""}, {"qntcst", "\"\""}};
  EXPECT_EQ(state.fields, fields);

  const std::string json = a.registry.save_state_json();
  // rfind at position 0 is a starts-with check. The params object begins with amp and ampon, not
  // with the table's first id "on", so params are written by id order rather than table position.
  // Whole floats are written with ".0".
  EXPECT_EQ(json.rfind("{\"version\":\"1.3.1\",\"params\":{\"amp\":{\"f32\":1.0},\"ampon\":{\"bool\":false},", 0), 0u)
      << json.substr(0, 120);
  EXPECT_NE(json.find("\"gain\":{\"f32\":0.63095737}"), std::string::npos);
  EXPECT_NE(json.find("\"srcrng\":{\"f32\":0.99999}"), std::string::npos);
  EXPECT_NE(json.find("\"mxvoizz\":{\"i32\":64}"), std::string::npos);
  // The field values are JSON literals written inside another JSON string, so each of their quotes
  // and backslashes is escaped a second time.
  const std::string tail =
      ",\"fields\":{\"bufdir\":\"\\\"\\\"\",\"curpre\":\"\\\"\\\"\",\"flpool\":\"\\\"\\\"\","
      "\"morphex\":\"\\\"[]\\\"\",\"qntcst\":\"\\\"\\\"\"}}";
  // This is an ends-with check: it compares the last tail.size() bytes of the output.
  EXPECT_EQ(json.substr(json.size() - tail.size()), tail);
}

// The texts mix quotes, backslashes, control bytes, tabs and multibyte UTF-8, and all of them must
// survive both layers of escaping unchanged.
TEST(HostStateTest, SaveRestoreSaveGivesIdenticalBytes) {
  Instance a;
  a.registry.set_normalized("densty", 0.5f);
  a.registry.set_normalized("attcur", 1.0f);
  a.registry.set_normalized("on", 0.0f);
  a.registry.set_normalized("sn3_gain", 0.2f);
  a.params->flpool->replace(R"([{"path":"C:\\Samples\\k\u00e9ck \"1\".wav","on":true}])");
  a.params->qntcst->replace("  /home/ü/quant\tfile.toml\n");
  // The length constructor keeps all 9 bytes, including the control bytes, before the UTF-8 text
  // is appended.
  a.params->curpre->replace(std::string("ctl\x01\x1f\x7f/\\\"", 9) + "日本");
  a.params->bufdir->replace("\b\f\n\r\t");
  const std::string first = a.registry.save_state_json();

  Instance b;
  // The state is restored into a separate fresh instance. Success with a count of 0 means every
  // entry of the saved document was taken.
  const auto skipped = b.registry.restore_state_json(first);
  ASSERT_TRUE(skipped.ok()) << skipped.error();
  EXPECT_EQ(skipped.value(), 0u);
  EXPECT_EQ(b.registry.save_state_json(), first);
  EXPECT_EQ(b.params->curpre->read(), a.params->curpre->read());
  EXPECT_EQ(b.params->flpool->read(), a.params->flpool->read());
  EXPECT_EQ(b.params->densty.value(), a.params->densty.value());
  // Normalized 0.5 on the skewed densty range gives 0.01 + 699.99 * 0.5^2.5, which is 123.7519...,
  // and the step of 0.001 snaps it to 123.752.
  EXPECT_NEAR(b.params->densty.value(), 123.752f, 1e-5f);
  // Normalized 1.0 on the integer range 1..10 lands on the maximum, 10.
  EXPECT_EQ(b.params->attcur.value(), 10);
  EXPECT_FALSE(b.params->on.value());
}

// restore_state clamps each value to its parameter's range and still counts it as read. For
// example, gain 0 becomes the minimum 0.031622775 (-30 dB), mxvoizz 100000 becomes 500, and snapr
// -3 becomes 8.
TEST(HostStateTest, RestoredValuesAreBroughtIntoRange) {
  Instance a;
  HostState state;
  state.params["gain"] = 0.0f;                                         // below the minimum
  state.params["densty"] = -5.0f;
  state.params["amp"] = 1e38f;
  state.params["transp"] = std::numeric_limits<float>::quiet_NaN();    // NaN gives the default
  state.params["sn0_gain"] = std::numeric_limits<float>::infinity();
  state.params["mxvoizz"] = std::int32_t{100000};
  state.params["snapr"] = std::int32_t{-3};
  a.registry.activate(48000.0f);
  // transp is moved to 7 first, so the NaN entry is shown to give the default 0 rather than keep
  // the current value.
  a.params->transp.set_plain_value(7.0f);
  EXPECT_EQ(a.registry.restore_state(state), 0u);
  EXPECT_EQ(a.params->gain.value(), 0.031622775f);
  EXPECT_EQ(a.params->densty.value(), 0.01f);
  EXPECT_EQ(a.params->amp.value(), 1.0f);
  EXPECT_EQ(a.params->transp.value(), 0.0f);
  EXPECT_EQ(a.params->snapshot_groups[0]->gain.value(), 3.1622777f);
  EXPECT_EQ(a.params->mxvoizz.value(), 500);
  EXPECT_EQ(a.params->snapr.value(), 8);
  // The logarithmic smoother stays finite from here on.
  a.registry.set_normalized(a.params->gain, 1.0f);
  // Gain uses logarithmic smoothing over 50 ms, which is 2400 samples at 48000 Hz. The 3000 steps
  // therefore start at the clamped minimum and run past the end of the glide, and the next value
  // is the maximum exactly.
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(std::isfinite(a.params->gain.smoothed_next()));
  EXPECT_EQ(a.params->gain.smoothed_next(), 3.1622777f);
}

// The JSON path clamps the same way. 1e40 and -1e39 lie beyond float range, yet they still yield
// rate's maximum 48 and pan's minimum -1, not the NaN default.
TEST(HostStateTest, JsonNumbersOutsideTheRangeAreClamped) {
  Instance a;
  const auto r = a.registry.restore_state_json(
      R"({"version":"1.3.1","params":{"gain":{"f32":0},"amp":{"f32":-1},"rate":{"f32":1e40},)"
      R"("pan":{"f32":-1e39}},"fields":{}})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(a.params->gain.value(), 0.031622775f);
  EXPECT_EQ(a.params->amp.value(), 0.0f);
  EXPECT_EQ(a.params->rate.value(), 48.0f);
  EXPECT_EQ(a.params->pan.value(), -1.0f);
}

// A restored value replaces any glide in progress: the smoother is left idle at the new value.
TEST(HostStateTest, RestoreIntoActivatedInstanceDoesNotGlide) {
  Instance a;
  a.registry.activate(48000.0f);
  a.registry.set_normalized(a.params->gain, 1.0f);
  // One step after the jump leaves the smoother between the old gain and the target.
  a.params->gain.smoothed_next();  // mid-glide towards +10 dB
  HostState state = a.registry.save_state();
  // 0.5 lies inside gain's range of 0.031622775 to 3.1622777, so clamping leaves it unchanged.
  state.params["gain"] = 0.5f;
  a.registry.restore_state(state);
  EXPECT_FALSE(a.params->gain.smoother().is_smoothing());
  EXPECT_EQ(a.params->gain.smoothed_next(), 0.5f);
}

// A named JSON input, and whether restore_state_json must report failure for it.
struct BrokenState {
  const char* name;
  const char* json;
  bool is_error;
};

// Each case starts from known non-default amp and texts. Only unparseable JSON or a non-object
// root is an error. Other bad shapes are tolerated, but every checked value must stay as it was,
// either because the whole document was rejected or because its entry for that value did not read.
TEST(HostStateTest, BrokenStatesChangeOnlyWhatReads) {
  const BrokenState cases[] = {
      {"not json", "{\"version\":", true},
      {"empty", "", true},
      {"not an object", "[1,2,3]", true},
      {"params not an object", R"({"version":"1.3.1","params":[1],"fields":7})", false},
      {"unknown ids and bad values",
       R"({"params":{"nope":{"f32":1},"gain":{"i32":1},"amp":{"f32":"0.5"},"attcur":{"i32":2.5},)"
       R"("quant":{"i32":4294967296},"on":{"bool":1},"pan":{"f32":0.5,"i32":1},"rate":{},"transp":null},)"
       R"("fields":{"flpool":5,"morphex":"\"[\\\"gain\\\"]\"","qntcst":"\"x\" y","curpre":"\"kept\""}})",
       false},
      {"missing everything", "{}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Instance a;
    // These values are set before the restore so that any overwrite would show.
    a.params->flpool->replace("pool");
    a.params->qntcst->replace("quant");
    a.params->amp.set_plain_value(0.25f);
    const auto r = a.registry.restore_state_json(c.json);
    EXPECT_EQ(r.ok(), !c.is_error);
    EXPECT_EQ(a.params->amp.value(), 0.25f);
    // Case 4 names each checked parameter with a wrong value kind, a fractional or out-of-int32
    // number, a non-boolean, two kinds at once, no kind, or null.
    EXPECT_EQ(a.params->gain.value(), 0.63095737f);
    EXPECT_EQ(a.params->attcur.value(), 5);
    EXPECT_EQ(a.params->quant.value(), 1);
    EXPECT_TRUE(a.params->on.value());
    EXPECT_EQ(a.params->pan.value(), 0.0f);
    EXPECT_EQ(a.params->flpool->read(), "pool");
    EXPECT_EQ(a.params->qntcst->read(), "quant");
  }
  // The entries that did read in the mixed state were applied.
  Instance a;
  // cases[4] is the mixed case. Its readable entries must take effect even though the others are
  // rejected.
  const auto r = a.registry.restore_state_json(cases[4].json);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), 10u);  // the fields that are no JSON string are ignored silently
  // One JSON layer is removed: the field's string value becomes the raw text ["gain"].
  EXPECT_EQ(a.params->morphex->read(), "[\"gain\"]");
  EXPECT_EQ(a.params->curpre->read(), "kept");
}

// host_state_from_json reads arbitrary ids and all four value kinds, including the full int32
// minimum. Writing the result back prints the float 3 as 3.0 and adds the missing fields object as
// an empty one.
TEST(HostStateTest, ReaderKeepsEntriesThatRead) {
  const auto r = framework::host_state_from_json(
      R"({"version":"2","params":{"a":{"i32":-2147483648},"b":{"string":"s"},"c":{"bool":true},"d":{"f32":3}}})");
  ASSERT_TRUE(r.ok());
  const HostState& s = r.value().state;
  EXPECT_EQ(s.version, "2");
  EXPECT_EQ(std::get<std::int32_t>(s.params.at("a")), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(std::get<std::string>(s.params.at("b")), "s");
  EXPECT_TRUE(std::get<bool>(s.params.at("c")));
  EXPECT_EQ(std::get<float>(s.params.at("d")), 3.0f);
  EXPECT_EQ(framework::host_state_to_json(s),
            R"({"version":"2","params":{"a":{"i32":-2147483648},"b":{"string":"s"},"c":{"bool":true},"d":{"f32":3.0}},"fields":{}})");
}

}  // namespace
}  // namespace morvane
