// State bytes: saved by one instance, restored by another, in both formats.
#include <atomic>
#include <thread>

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

std::optional<std::string> shown(mvhost::HostedPlugin& p, std::uint32_t id) {
  const auto value = p.param_value(id);
  if (!value) return std::nullopt;
  return p.value_to_text(id, *value);
}

TEST_P(BothFormats, ARestoreWhileProcessingIsReadableAtOnceAndSwappedInAfterTheNextBlock) {
  RunningPlugin source(GetParam());
  const auto saved = edited_state(source);

  RunningPlugin running(GetParam(), 2, 64);
  const std::uint32_t on = running.param_id("On/Off");
  const std::uint32_t density = running.param_id("Density");
  running.run({param_change(0, density, 0.6), note_on(0, 60)});
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(silent(running.run()));
  const int rescans_before = running.plugin->rescans();

  ASSERT_TRUE(running.plugin->load_state(saved));
  // At once, before any block: values, texts and a saved state are the
  // loaded ones, and the host has been told to read them.
  EXPECT_EQ(shown(*running.plugin, on), "Off");
  EXPECT_EQ(shown(*running.plugin, density), shown(*source.plugin, density));
  EXPECT_EQ(running.plugin->param_value(density), source.plugin->param_value(density));
  EXPECT_EQ(running.plugin->save_state(), saved);
  EXPECT_GT(running.plugin->rescans(), rescans_before);

  // The engine is swapped in at the end of the next block: this one still
  // plays the grains already sounding; then the reset drops them and the held note.
  EXPECT_FALSE(silent(running.run()));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(silent(running.run())) << i;
  EXPECT_EQ(running.plugin->save_state(), saved);
}

TEST_P(BothFormats, TwoLoadsInARowWhileProcessingEndWithTheSecond) {
  RunningPlugin first_source(GetParam());
  const auto first = edited_state(first_source);
  RunningPlugin second_source(GetParam());
  second_source.run({param_change(0, second_source.param_id("Density"), 0.9),
                     param_change(0, second_source.param_id("Gain"), 0.1)});
  const auto second = second_source.plugin->save_state();
  ASSERT_TRUE(second);

  RunningPlugin running(GetParam(), 2, 64);
  running.run({note_on(0, 60)});
  ASSERT_TRUE(running.plugin->load_state(first));
  ASSERT_TRUE(running.plugin->load_state(*second));
  const std::uint32_t gain = running.param_id("Gain");
  EXPECT_EQ(shown(*running.plugin, gain), shown(*second_source.plugin, gain));
  EXPECT_EQ(running.plugin->save_state(), second);
  running.run();
  EXPECT_EQ(running.plugin->save_state(), second);
  // The second state has On/Off on: a new note sounds with its engine.
  EXPECT_GE(first_sound(running.run({note_on(3, 60)})), 4);
}

TEST_P(BothFormats, LoadsOnTheMainThreadWhileTheAudioThreadProcesses) {
  // As a host does that loads one project state after another while its
  // engine runs (a ThreadSanitizer build checks the two threads' accesses).
  std::vector<std::vector<std::uint8_t>> states;
  for (double density : {0.2, 0.7}) {
    RunningPlugin source(GetParam());
    source.run({param_change(0, source.param_id("Density"), density)});
    states.push_back(source.plugin->save_state().value_or(std::vector<std::uint8_t>{}));
  }
  RunningPlugin running(GetParam(), 2, 64);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<mvhost::ScheduledEvent> notes{note_on(0, 60)};
    while (!stop) {
      running.plugin->process(running.pointers.data(), 2, 64, notes, {});
      notes.clear();
    }
  });
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(running.plugin->load_state(states[i % 2]));
    EXPECT_EQ(running.plugin->save_state(), states[i % 2]) << i;
  }
  stop = true;
  audio.join();
  running.plugin->idle();
  EXPECT_EQ(running.plugin->save_state(), states[1]);
}

}  // namespace
}  // namespace morvane::testing
