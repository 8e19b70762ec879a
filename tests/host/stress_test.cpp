// Two threads on one instance, as a host drives it while a project loads:
// the main thread restores states one after another while the audio thread
// processes blocks with notes. Run under ThreadSanitizer it must report
// nothing; in any build every restore must take and the sound stay finite.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "framework/host_state_json.hpp"
#include "plugin_fixture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "utilities/wav_fixture.hpp"

namespace morvane::testing {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A state that changes more than parameters: its own file pool (one short
// WAV file) and custom quantization file, so each restore decodes and
// rebuilds the engine.
std::vector<std::uint8_t> state_with_files(const std::vector<std::uint8_t>& saved, const TempFolder& dir) {
  std::vector<std::int64_t> frames(2000);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int64_t>(8000 * std::sin(0.05 * i));
  write_bytes(dir / "grain.wav", wav_bytes({1, 1, 44100, 16}, frames));
  write_bytes(dir / "grids.toml", "custom1 = [0, 3, 7]\n");
  auto reading = framework::host_state_from_json(std::string(saved.begin(), saved.end()));
  EXPECT_TRUE(reading);
  HostState state = reading.value().state;
  state.fields["flpool"] = pool_to_json({{(dir / "grain.wav").string(), true}});
  state.fields["qntcst"] = (dir / "grids.toml").string();
  state.params["quant"] = std::int32_t{4};
  return bytes_of(framework::host_state_to_json(state));
}

class StressHost : public ::testing::TestWithParam<mvhost::Format> {};

TEST_P(StressHost, StatesRestoredWhileAnotherThreadPlaysNotes) {
  TempFolder dir;
  RunningPlugin running(GetParam(), 2, 128);
  ASSERT_TRUE(running.plugin);
  running.run({param_change(0, running.param_id("Density"), 0.5)});
  const auto plain = running.plugin->save_state().value();
  const auto with_files = state_with_files(plain, dir);

  std::atomic<bool> loading{true};
  std::atomic<long> blocks{0}, bad_samples{0};
  std::thread audio([&] {
    for (long block = 0; loading.load() || block < 4; ++block) {
      std::vector<mvhost::ScheduledEvent> events;
      if (block % 8 == 0) events = {note_on(0, 60), note_on(17, 67)};
      if (block % 8 == 5) events = {note_off(3, 60), note_off(100, 67)};
      for (const auto& channel : running.run(events))
        for (float v : channel)
          if (!std::isfinite(v)) bad_samples.fetch_add(1);
      blocks.fetch_add(1);
    }
  });
  int refused = 0;
  constexpr int kLoads = 60;
  for (int i = 0; i < kLoads; ++i) {
    if (!running.plugin->load_state(i % 2 ? plain : with_files)) ++refused;
    // Let the audio thread apply some restores and miss others.
    if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  loading.store(false);
  audio.join();

  EXPECT_EQ(refused, 0);
  EXPECT_EQ(bad_samples.load(), 0);
  EXPECT_GT(blocks.load(), 4);
  // The last restore is the one that stays.
  running.run();
  EXPECT_EQ(running.plugin->save_state(), (kLoads - 1) % 2 ? plain : with_files);
}

INSTANTIATE_TEST_SUITE_P(Formats, StressHost, ::testing::Values(mvhost::Format::Clap, mvhost::Format::Vst3),
                         [](const auto& info) { return format_name(info.param); });

}  // namespace
}  // namespace morvane::testing
