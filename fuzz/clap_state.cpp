// A host's saved state handed to the built plug-in through clap_entry, as a
// host restores a project: the instance is active, the restore re-runs its
// activation, then a block with notes is processed. Whatever state it takes,
// the state it then saves must load again.
//
// MORVANE_FUZZ_WRITE_SEEDS=DIR writes seed states into DIR and exits.
#include "fuzz_check.hpp"
#include "platform/environment.hpp"
#include "mvhost/hosted_plugin.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kBlock = 64;

struct Instance {
  std::shared_ptr<mvhost::Module> module;
  std::unique_ptr<mvhost::HostedPlugin> plugin;
  std::vector<std::vector<float>> buffers = std::vector<std::vector<float>>(2, std::vector<float>(kBlock));
  std::vector<float*> pointers;

  Instance() {
    std::string error;
    module = mvhost::open_module(mvhost::Format::Clap, MORVANE_CLAP_PATH, error);
    FUZZ_CHECK(module, "the module opens");
    plugin = module->create("com.brenvolt.morvane", error);
    FUZZ_CHECK(plugin, "the plug-in is created");
    FUZZ_CHECK(plugin->activate(48000.0, kBlock), "the plug-in activates");
    plugin->start_processing();
    for (auto& b : buffers) pointers.push_back(b.data());
  }

  void play() {
    mvhost::ScheduledEvent on;
    on.kind = mvhost::ScheduledEvent::Kind::NoteOn;
    on.note = 60;
    plugin->process(pointers.data(), 2, kBlock, {on}, {});
    mvhost::ScheduledEvent off = on;
    off.kind = mvhost::ScheduledEvent::Kind::NoteOff;
    off.time = kBlock - 1;
    plugin->process(pointers.data(), 2, kBlock, {off}, {});
  }
};

Instance& instance() {
  static Instance* made = new Instance;  // lives until the process ends
  return *made;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_seeds(const std::string& dir) {
  auto& plugin = *instance().plugin;
  auto saved = plugin.save_state();
  FUZZ_CHECK(saved, "the default state saves");
  write_file(dir + "/default_state.json", *saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Error dialogs find no program to show them; their failure is only logged.
  morvane::platform::set_environment_variable("PATH", "/nonexistent");
  if (const char* dir = std::getenv("MORVANE_FUZZ_WRITE_SEEDS")) {
    write_seeds(dir);
    std::exit(0);
  }
  instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Instance& in = instance();
  if (!in.plugin->load_state(std::vector<std::uint8_t>(data, data + size))) return 0;
  in.play();
  auto saved = in.plugin->save_state();
  FUZZ_CHECK(saved, "a restored state saves");
  FUZZ_CHECK(in.plugin->load_state(*saved), "a saved state loads again");
  return 0;
}
