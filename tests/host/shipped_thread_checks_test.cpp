// The thread checks are in the copy of the plug-in the tests load and not
// in the one that ships, shown by what each does when a host breaks a
// thread rule: asked for a parameter's value (a main-thread call) while its
// audio block reads the block's events. Each library is loaded in a child
// process of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/clap/clap_abi.hpp"

namespace {

struct WrongThreadHost {
  const clap_plugin_t* plugin = nullptr;
  const clap_plugin_params_t* params = nullptr;
  clap_id param = 0;
};
WrongThreadHost* current = nullptr;

// The block's event list asks the plug-in for a value from inside process.
std::uint32_t events_size(const clap_input_events_t*) {
  double value = -1;
  const bool answered = current->params->get_value(current->plugin, current->param, &value);
  std::fprintf(stderr, "answered %d %g\n", answered ? 1 : 0, value);
  return 0;
}
const clap_event_header_t* events_get(const clap_input_events_t*, std::uint32_t) { return nullptr; }
bool events_push(const clap_output_events_t*, const clap_event_header_t*) { return true; }

// Loads the library, runs one block that makes the wrong-thread call and
// exits 0 if the plug-in answered it.
[[noreturn]] void ask_for_a_value_inside_process(const char* library) {
  void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!module) std::exit(10);
  const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(module, "clap_entry"));
  if (!entry || !entry->init(library)) std::exit(11);
  const auto* factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(kClapPluginFactoryId));
  clap_host_t host{kClapVersion, nullptr, "test", "test", "", "1",
                   [](const clap_host_t*, const char*) -> const void* { return nullptr; },
                   [](const clap_host_t*) {}, [](const clap_host_t*) {}, [](const clap_host_t*) {}};
  static WrongThreadHost state;
  current = &state;
  state.plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
  if (!state.plugin || !state.plugin->init(state.plugin)) std::exit(12);
  state.params = static_cast<const clap_plugin_params_t*>(state.plugin->get_extension(state.plugin, kClapExtParams));
  clap_param_info_t info{};
  if (!state.params || !state.params->get_info(state.plugin, 0, &info)) std::exit(13);
  state.param = info.id;
  if (!state.plugin->activate(state.plugin, 48000, 1, 64) || !state.plugin->start_processing(state.plugin))
    std::exit(14);
  std::vector<float> left(64), right(64);
  float* channels[] = {left.data(), right.data()};
  clap_audio_buffer_t out{};
  out.data32 = channels;
  out.channel_count = 2;
  const clap_input_events_t in{nullptr, events_size, events_get};
  const clap_output_events_t out_events{nullptr, events_push};
  clap_process_t block{};
  block.frames_count = 64;
  block.audio_outputs = &out;
  block.audio_outputs_count = 1;
  block.in_events = &in;
  block.out_events = &out_events;
  state.plugin->process(state.plugin, &block);
  std::_Exit(0);
}

TEST(ShippedThreadChecksDeathTest, TheCheckedCopyAbortsOnAMainThreadCallInsideProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ask_for_a_value_inside_process(MORVANE_CHECKED_CLAP_PATH), ::testing::KilledBySignal(SIGABRT),
              "Wrong thread: clap_plugin_params.get_value expects the main thread, called from the audio thread");
}

TEST(ShippedThreadChecksDeathTest, TheShippedPluginAnswersTheSameCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ask_for_a_value_inside_process(MORVANE_SHIPPED_CLAP_PATH), ::testing::ExitedWithCode(0),
              "answered 1 ");
}

}  // namespace
