/*
 * Opens the built module for CLAP or VST3 from the path macros, creates the plug-in by its id, and
 * RunningPlugin takes it through layout choice, activation at 48 kHz and start of processing
 * before any block runs. run() then renders one block into buffers it owns and gives the plug-in
 * an idle turn, while the event builders and the first_sound/silent readers are how tests schedule
 * input and read back where sound begins.
 */
#include "plugin_fixture.hpp"

namespace morvane::testing {

std::string format_name(mvhost::Format format) {
  return format == mvhost::Format::Clap ? "Clap" : "Vst3";
}

// A failed open records a non-fatal failure with the loader's error and still returns the null
// module, which create_plugin checks before creating anything.
std::shared_ptr<mvhost::Module> open_plugin_module(mvhost::Format format) {
  std::string error;
  auto module = mvhost::open_module(
      format, format == mvhost::Format::Clap ? MORVANE_CLAP_PATH : MORVANE_VST3_BUNDLE, error);
  EXPECT_TRUE(module) << error;
  return module;
}

std::unique_ptr<mvhost::HostedPlugin> create_plugin(mvhost::Format format) {
  auto module = open_plugin_module(format);
  if (!module) return nullptr;
  std::string error;
  auto plugin = module->create(format == mvhost::Format::Clap ? kClapId : kVst3Id, error);
  EXPECT_TRUE(plugin) << error;
  return plugin;
}

RunningPlugin::RunningPlugin(mvhost::Format format, std::uint32_t channels, std::uint32_t block)
    : plugin(create_plugin(format)), channels(channels), block(block),
      buffers(channels, std::vector<float>(block)), pointers(channels) {
  // pointers alias the storage of buffers, which is never resized afterwards, so they stay valid
  // for every run(); if creation failed, nothing is activated.
  for (std::uint32_t c = 0; c < channels; ++c) pointers[c] = buffers[c].data();
  if (!plugin) return;
  EXPECT_TRUE(plugin->choose_layout(channels));
  EXPECT_TRUE(plugin->activate(48000.0, block));
  plugin->start_processing();
}

const std::vector<std::vector<float>>& RunningPlugin::run(
    const std::vector<mvhost::ScheduledEvent>& events, const mvhost::HostTransport& transport) {
  // The poison value survives wherever the plug-in skips a sample, and first_sound counts it as
  // sound.
  for (auto& b : buffers) std::fill(b.begin(), b.end(), 12345.0f);  // must be overwritten
  plugin->process(pointers.data(), channels, block, events, transport);
  plugin->idle();  // a turn of the host's main loop
  return buffers;
}

std::uint32_t RunningPlugin::param_id(const std::string& name) {
  for (const auto& p : plugin->params()) {
    if (p.name == name) return p.id;
  }
  // An unknown name records a failure but returns 0, so the test goes on with that id.
  ADD_FAILURE() << "no parameter named " << name;
  return 0;
}

mvhost::ScheduledEvent note_on(std::uint32_t time, std::uint8_t note) {
  mvhost::ScheduledEvent e;
  e.time = time;
  e.kind = mvhost::ScheduledEvent::Kind::NoteOn;
  e.note = note;
  return e;
}

mvhost::ScheduledEvent note_off(std::uint32_t time, std::uint8_t note) {
  mvhost::ScheduledEvent e = note_on(time, note);
  e.kind = mvhost::ScheduledEvent::Kind::NoteOff;
  return e;
}

mvhost::ScheduledEvent param_change(std::uint32_t time, std::uint32_t id, double normalized) {
  mvhost::ScheduledEvent e;
  e.time = time;
  e.kind = mvhost::ScheduledEvent::Kind::Param;
  e.param_id = id;
  e.normalized = normalized;
  return e;
}

mvhost::ScheduledEvent param_mod(std::uint32_t time, std::uint32_t id, double amount, int key) {
  mvhost::ScheduledEvent e;
  e.time = time;
  e.kind = mvhost::ScheduledEvent::Kind::ParamMod;
  e.param_id = id;
  e.amount = amount;
  e.key = key;
  return e;
}

// Each channel stops at its first nonzero sample and the smallest index wins: a first nonzero at 7
// in one channel and at 3 in the other gives 3.
long first_sound(const std::vector<std::vector<float>>& channels) {
  long first = -1;
  for (const auto& ch : channels) {
    for (std::size_t i = 0; i < ch.size(); ++i) {
      if (ch[i] != 0.0f) {
        if (first < 0 || static_cast<long>(i) < first) first = static_cast<long>(i);
        break;
      }
    }
  }
  return first;
}

bool silent(const std::vector<std::vector<float>>& channels) { return first_sound(channels) < 0; }

INSTANTIATE_TEST_SUITE_P(Formats, BothFormats,
                         ::testing::Values(mvhost::Format::Clap, mvhost::Format::Vst3),
                         [](const auto& info) { return format_name(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BothFormats);

}  // namespace morvane::testing
