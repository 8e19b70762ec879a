// State bytes: saved by one instance, restored by another, in both formats.
#include "plugin_fixture.hpp"

namespace morvane::testing {
namespace {

using mvhost::Format;

// Changes a few parameters through the host's automation and returns the state.
std::vector<std::uint8_t> edited_state(RunningPlugin& running) {
  running.run({param_change(0, running.param_id("Density"), 0.3),
               param_change(3, running.param_id("Att Curve"), 1.0),
               param_change(5, running.param_id("On/Off"), 0.0),
               param_change(9, running.param_id("Max Voices"), 0.5)});
  auto bytes = running.plugin->save_state();
  EXPECT_TRUE(bytes);
  return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST_P(BothFormats, AStateRestoresIntoAnotherInstanceWithIdenticalBytes) {
  RunningPlugin first(GetParam());
  const auto saved = edited_state(first);
  const std::string text(saved.begin(), saved.end());
  EXPECT_NE(text.find("\"version\":\"1.3.1\""), std::string::npos);
  EXPECT_NE(text.find("\"mxvoizz\""), std::string::npos);
  EXPECT_NE(text.find("\"s15_flld\""), std::string::npos);  // the snapshots travel with the project

  for (Format target : {Format::Clap, Format::Vst3}) {
    auto second = create_plugin(target);  // not activated
    const auto fresh = second->save_state();
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, saved);
    ASSERT_TRUE(second->load_state(saved)) << text;
    EXPECT_EQ(second->save_state(), saved) << format_name(target);
    const auto params = second->params();
    EXPECT_EQ(second->value_to_text(params[0].id, *second->param_value(params[0].id)), "Off");
    const std::uint32_t density = first.param_id("Density");
    const auto shown = [](mvhost::HostedPlugin& p, std::uint32_t id) { return p.value_to_text(id, *p.param_value(id)); };
    EXPECT_EQ(shown(*second, density), shown(*first.plugin, density));
  }
}

TEST_P(BothFormats, BrokenStateBytesAreRefusedAndChangeNothing) {
  auto plugin = create_plugin(GetParam());
  const auto before = plugin->save_state();
  for (std::string bad : {"", "{", "[1,2]", "not json"}) {
    EXPECT_FALSE(plugin->load_state({bad.begin(), bad.end()})) << bad;
  }
  EXPECT_EQ(plugin->save_state(), before);
}

TEST_P(BothFormats, ARestoreWhileProcessingTakesEffectAtTheEndOfTheNextBlock) {
  RunningPlugin source(GetParam());
  const auto saved = edited_state(source);

  RunningPlugin running(GetParam(), 2, 64);
  const std::uint32_t density = running.param_id("Density");
  running.run({param_change(0, density, 0.6), note_on(0, 60)});
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(silent(running.run()));
  const int rescans_before = running.plugin->rescans();

  ASSERT_TRUE(running.plugin->load_state(saved));
  const auto params = running.plugin->params();
  // Not yet: the audio thread applies it after its next block.
  EXPECT_EQ(running.plugin->value_to_text(params[0].id, *running.plugin->param_value(params[0].id)), "On");
  const auto& during = running.run();
  EXPECT_FALSE(silent(during));
  EXPECT_NE(during[0][63], 0.0f);
  // Applied: On/Off is off, the engine was rebuilt and reset, the held note is gone.
  EXPECT_EQ(running.plugin->value_to_text(params[0].id, *running.plugin->param_value(params[0].id)), "Off");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(silent(running.run())) << i;
  EXPECT_EQ(running.plugin->save_state(), saved);
  EXPECT_GT(running.plugin->rescans(), rescans_before);  // the host was told to re-read the values
}

}  // namespace
}  // namespace morvane::testing
