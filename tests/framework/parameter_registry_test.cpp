/*
 * Tests ParameterRegistry over a small ParameterSet with one float, one int and one bool parameter
 * plus a persisted text field. The registry reads the set's table once when it is constructed,
 * then finds parameters by their table id. It sets values directly until activate gives the
 * smoothers a sample rate. It saves and restores typed values and free fields, resets to defaults,
 * and keeps host modulation apart from stored values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/parameter_registry.hpp"

namespace morvane::framework {
namespace {

// A small parameter set of our own, so the registry is tested on its own.
class TestSet final : public ParameterSet {
 public:
  // Level has default 1 on a linear 0..2 range, with 1 ms linear smoothing. That is the only
  // smoother the tests drive.
  FloatParameter level{[] {
    FloatParamConfig c;
    c.name = "Level";
    c.default_value = 1.0f;
    c.range = FloatRange::linear(0.0f, 2.0f);
    c.smoothing = SmoothingStyle::linear(1.0f);
    return c;
  }()};
  // Count has default 3 on an integer range 0..5. Five steps let a modulation of 2/5 move it by
  // two.
  IntParameter count{IntParamConfig{"Count", 3, IntRange{0, 5}, {}, {}, {}}};
  BoolParameter toggle{BoolParamConfig{"Toggle", false, {true, true}}};
  // The note is not a parameter; it travels only through the persisted fields.
  std::string note = "hello";
  // Counts parameter_table calls, so a test can check the registry reads the table only once.
  int table_calls = 0;

  // Table order fixes index_of, and the first string is the lookup id. That is why "level" is
  // found and the display name "Level" is not.
  std::vector<ParamEntry> parameter_table() override {
    ++table_calls;
    return {{"level", &level, ""}, {"count", &count, ""}, {"toggle", &toggle, ""}};
  }
  std::map<std::string, std::string> save_persisted_fields() const override { return {{"note", note}}; }
  // A missing "note" leaves the current text, so a state without the field changes nothing here.
  void restore_persisted_fields(const std::map<std::string, std::string>& fields) override {
    if (auto it = fields.find("note"); it != fields.end()) note = it->second;
  }
};

TEST(ParameterRegistryTest, ReadsTheTableOnceAndFindsById) {
  auto set = std::make_shared<TestSet>();
  ParameterRegistry registry(set, "9.9");
  // Construction alone read the table once.
  EXPECT_EQ(set->table_calls, 1);
  EXPECT_EQ(registry.size(), 3u);
  EXPECT_EQ(registry.find("count"), &set->count);
  // The table lists toggle third, so its index is 2.
  EXPECT_EQ(registry.index_of("toggle"), 2u);
  // Lookup uses the id, not the name, and returns null when no id matches.
  EXPECT_EQ(registry.find("Level"), nullptr);
  // Setting an unknown id reports failure instead of throwing.
  EXPECT_FALSE(registry.set_normalized("missing", 0.5f));
}

TEST(ParameterRegistryTest, SmoothersFollowValuesOnlyOnceActivated) {
  auto set = std::make_shared<TestSet>();
  ParameterRegistry registry(set, "9.9");
  registry.set_normalized(set->level, 0.0f);
  EXPECT_EQ(set->level.value(), 0.0f);
  // Before activation there is no sample rate, so a change jumps with no glide.
  EXPECT_FALSE(set->level.smoother().is_smoothing());

  registry.activate(1000.0f);  // 1 ms at 1 kHz: one step
  EXPECT_TRUE(registry.is_activated());
  // Activation resets each smoother to its parameter's current value, 0 here.
  EXPECT_EQ(set->level.smoothed_next(), 0.0f);  // reset to the current value
  set->level.smoother().reset(0.0f);
  Smoother& s = set->level.smoother();
  registry.activate(4000.0f);                    // 4 steps
  registry.set_normalized(set->level, 1.0f);     // plain 2.0
  EXPECT_EQ(s.steps_left(), 4);
  // From 0 to 2 in 4 steps, each step adds 0.5, so the first sample is 0.5.
  EXPECT_EQ(set->level.smoothed_next(), 0.5f);
  registry.reset_smoothers();
  // reset_smoothers jumps straight to the target, 2.0.
  EXPECT_EQ(set->level.smoothed_next(), 2.0f);
}

TEST(ParameterRegistryTest, SavesAndRestoresValuesAndFields) {
  auto set = std::make_shared<TestSet>();
  ParameterRegistry registry(set, "9.9");
  // Normalized 1 on the range 0..5 is the plain value 5.
  registry.set_normalized(set->count, 1.0f);
  set->note = "changed";
  const HostState state = registry.save_state();
  EXPECT_EQ(state.version, "9.9");
  EXPECT_EQ(std::get<std::int32_t>(state.params.at("count")), 5);
  EXPECT_EQ(state.fields.at("note"), "changed");
  // The params come out ordered by id (count, level, toggle), each tagged with its type. The float
  // default is written as 1.0.
  EXPECT_EQ(registry.save_state_json(),
            R"({"version":"9.9","params":{"count":{"i32":5},"level":{"f32":1.0},"toggle":{"bool":false}},)"
            R"("fields":{"note":"changed"}})");

  auto other = std::make_shared<TestSet>();
  ParameterRegistry restored(other, "9.9");
  EXPECT_EQ(restored.restore_parameter_values(state), 0u);
  EXPECT_EQ(other->count.value(), 5);
  EXPECT_EQ(other->note, "hello");  // values only
  // restore_state also passes the saved fields to restore_persisted_fields, so the note follows.
  EXPECT_EQ(restored.restore_state(state), 0u);
  EXPECT_EQ(other->count.value(), 5);
  EXPECT_EQ(other->note, "changed");
}

TEST(ParameterRegistryTest, ResetAllReturnsEveryParameterToItsDefault) {
  auto set = std::make_shared<TestSet>();
  ParameterRegistry registry(set, "9.9");
  registry.set_normalized(set->level, 0.2f);
  registry.set_normalized(set->count, 0.0f);
  registry.set_normalized(set->toggle, 1.0f);
  // Every parameter returns to its configured default, whatever was set before.
  registry.reset_all_to_default();
  EXPECT_EQ(set->level.value(), 1.0f);
  EXPECT_EQ(set->count.value(), 3);
  EXPECT_FALSE(set->toggle.value());
}

// Host modulation moves what the sound follows (the smoother, the
// modulated value), never the value that hosts, the editor and the state read.
TEST(ParameterRegistryTest, ModulationIsSmoothedAndNeverStoredOrShown) {
  auto set = std::make_shared<TestSet>();
  ParameterRegistry registry(set, "9.9");
  registry.activate(48000.0f);
  const HostState before = registry.save_state();

  registry.set_modulation(set->level, 0.25f);  // normalized: +0.5 on 0..2
  EXPECT_EQ(set->level.value(), 1.0f);
  // The normalized value still reflects the plain 1.0 on 0..2, without the offset.
  EXPECT_EQ(set->level.normalized_value(), 0.5f);
  // The offset scales to the range: 1.0 + 0.25 * 2 = 1.5.
  EXPECT_EQ(set->level.modulated_value(), 1.5f);
  EXPECT_EQ(set->level.smoother().target(), 1.5f);
  EXPECT_EQ(set->level.smoother().steps_left(), 48);  // 1 ms at 48 kHz: it glides
  for (int i = 0; i < 48; ++i) set->level.smoothed_next();
  // After the 48 steps of the glide the smoother stays at the target.
  EXPECT_EQ(set->level.smoothed_next(), 1.5f);
  // Saved parameter values are the same as before modulation.
  EXPECT_EQ(registry.save_state().params, before.params);

  // Automation moves the value under the modulation; the sum is clamped.
  registry.set_normalized(set->level, 0.9f);
  // The new plain value 1.8 plus the 0.5 offset gives 2.3, which is clamped to the maximum 2.0.
  EXPECT_EQ(set->level.modulated_value(), 2.0f);
  EXPECT_EQ(set->level.value(), 1.8f);

  // Stepped: the offset counts in steps of the range (2/5 is two steps).
  registry.set_modulation(set->count, 2.0f / 5.0f);
  EXPECT_EQ(set->count.value(), 3);
  // Count 3 plus two steps gives 5.
  EXPECT_EQ(set->count.modulated_value(), 5);
  registry.set_modulation(set->count, -1.0f);
  // An offset of -1 is five steps: 3 - 5 = -2, clamped to 0.
  EXPECT_EQ(set->count.modulated_value(), 0);
  registry.set_modulation(set->toggle, std::nanf(""));  // not a number: no modulation
  EXPECT_EQ(set->toggle.modulation(), 0.0f);

  registry.clear_modulation();
  EXPECT_EQ(set->count.modulated_value(), 3);
  // Clearing removes every offset. The level smoother re-targets the plain 1.8 set before.
  EXPECT_EQ(set->level.modulation(), 0.0f);
  EXPECT_EQ(set->level.smoother().target(), 1.8f);
}

}  // namespace
}  // namespace morvane::framework
