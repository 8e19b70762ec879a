/*
 * Exercises plugin activation and block processing. initialize builds a fresh engine for a channel
 * count and sample rate, reading the morph-exclusion text, the decoded-sample cache, the legacy
 * sample folder and the custom quantisation file. process_block drives the engine with notes and
 * transport. The last tests check that every registered parameter gets a distinct host id and that
 * the plugin definition lists its output layouts. Each test starts from new_grain_plugin, so
 * nothing persists between them except the files they write under the temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/parameter_registry.hpp"
#include "framework/wrapper/param_ids.hpp"
#include "plugin/block_processing.hpp"
#include "plugin/grain_plugin.hpp"
#include "plugin/plugin_identity.hpp"
#include "support/child_process.hpp"
#include "support/hostile_files.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/general/file_limits.hpp"

namespace morvane {
namespace {

// The file counter is shared state guarded by its own mutex, so it is read under that lock.
std::uint64_t file_count(const GrainPlugin& p) {
  std::lock_guard lock(p.num_of_files->mutex);
  return p.num_of_files->count;
}

TEST(Initialize, BuildsAnEngineForTheLayoutWithTheDefaultGrain) {
  auto plugin = new_grain_plugin();
  EXPECT_EQ(plugin->engine, nullptr);
  EXPECT_EQ(plugin->channel_count, 2u);
  // A layout with no main output (0 channels) still gives two channels.
  EXPECT_TRUE(initialize(*plugin, 0, 44100.0f));
  EXPECT_EQ(plugin->channel_count, 2u);  // no main output: two channels
  ASSERT_NE(plugin->engine, nullptr);
  // With no sample files configured, the count of one is the default grain.
  EXPECT_EQ(file_count(*plugin), 1u);
  initialize(*plugin, 5, 44100.0f);
  EXPECT_EQ(plugin->channel_count, 5u);
  EXPECT_EQ(plugin->engine->frame_size(), 5u);
}

TEST(Initialize, MorphExclusionsComeFromMorphexAndABadTextKeepsThePreviousMask) {
  auto plugin = new_grain_plugin();
  GrainParams& g = *plugin->params;
  // The cases run in order and depend on each other. Unknown names such as "nope" are dropped.
  // Text that is not JSON, or not an array of strings, leaves the mask from the previous case. An
  // empty array clears it to 0.
  const std::pair<const char*, MorphMask> cases[] = {
      {R"(["density","gain","nope"])", morph_bits::DENSITY | morph_bits::GAIN},
      {"not json", morph_bits::DENSITY | morph_bits::GAIN},
      {"[1,2]", morph_bits::DENSITY | morph_bits::GAIN},
      {"[]", 0},
  };
  for (auto [text, mask] : cases) {
    g.morphex->replace(text);
    initialize(*plugin, 2, 48000.0f);
    EXPECT_EQ(*plugin->morph_mask, mask) << text;
  }
}

TEST(Initialize, ReusesDecodedSamplesForTheSameFilesAtNearlyTheSameRate) {
  auto plugin = new_grain_plugin();
  initialize(*plugin, 2, 44100.0f);
  const SoundEngine* first = plugin->engine.get();
  // 44100.6 is 0.6 Hz from the decode rate, so the cache keeps 44100. 44101.2 is 1.2 Hz away, so
  // the samples are decoded again at the new rate.
  initialize(*plugin, 2, 44100.6f);
  EXPECT_NE(plugin->engine.get(), first);  // the engine is always rebuilt
  EXPECT_EQ(plugin->wave_cache->decode_rate, 44100.0f);
  initialize(*plugin, 2, 44101.2f);
  EXPECT_EQ(plugin->wave_cache->decode_rate, 44101.2f);
}

TEST(Initialize, ABlankPoolReadsTheLegacyFolderOnce) {
  const auto dir = std::filesystem::temp_directory_path() / "morvane_legacy_folder_test";
  // Clears anything left by an earlier run so the folder starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto plugin = new_grain_plugin();
  GrainParams& g = *plugin->params;
  {
    morvane::testing::LogCapture logs;
    // A missing folder logs "unavailable". The padded path on the next step shows that the folder
    // text is trimmed before use, and that an empty existing folder logs "yielded no files". Each
    // initialize logs exactly once.
    g.bufdir->replace((dir / "missing").string());
    initialize(*plugin, 2, 48000.0f);
    g.bufdir->replace("  " + dir.string() + "  ");
    initialize(*plugin, 2, 48000.0f);  // a folder without audio files
    const auto records = logs.for_target("morvane");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "Morvane: Legacy sample folder unavailable, using default grain.");
    EXPECT_EQ(records[1].message, "Morvane: Legacy sample folder yielded no files, using default grain.");
  }
  std::ofstream(dir / "a.wav") << "not really audio";
  // A pool of "[]" is not blank, so the folder is never listed into it.
  g.flpool->replace("[]");  // not blank: the folder is not read
  initialize(*plugin, 2, 48000.0f);
  EXPECT_EQ(g.flpool->read(), "[]");
  // A whitespace-only pool counts as blank. The folder is listed into it, but a.wav holds no
  // audio, so only the default grain is loaded.
  g.flpool->replace("   ");
  initialize(*plugin, 2, 48000.0f);
  EXPECT_NE(g.flpool->read().find("a.wav"), std::string::npos);
  EXPECT_EQ(file_count(*plugin), 1u);  // it does not decode: the default grain
  std::filesystem::remove_all(dir);
}

TEST(Initialize, CustomGridsComeFromTheTrimmedQuantFilePath) {
  const auto dir = std::filesystem::temp_directory_path() / "morvane_quant_path_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "grid.toml";
  std::ofstream(file) << "custom1 = [7, -5]\n";
  auto plugin = new_grain_plugin();
  GrainParams& g = *plugin->params;
  // The editor shows the trimmed name; activation must read that same file.
  const std::pair<std::string, SemitoneGrid> cases[] = {
      {file.string(), {-5, 7}},
      {"  " + file.string() + "\t", {-5, 7}},
      {"", {0}},
      {dir.string(), {0}},
  };
  for (const auto& [text, custom1] : cases) {
    g.qntcst->replace(text);
    const QuantGrids grids = activation_quant_grids(g);
    EXPECT_EQ(grids.lists[2], custom1) << text;
    EXPECT_EQ(grids.lists[3], SemitoneGrid{0}) << text;
  }
  std::filesystem::remove_all(dir);
}

TEST(Initialize, ACustomFileThatIsNoRegularFileOrTooLargeGivesTheDefaultGridsAtOnce) {
  testing::TempFolder dir;
  for (const auto& hostile : testing::hostile_cases()) testing::make_hostile(hostile.kind, dir / hostile.name);
  // Comments fill the file to its size; the grid comes first.
  const std::string grid = "custom1 = [4]\n#";
  testing::write_bytes(dir / "at-limit", grid + std::string(kQuantFileLimit - grid.size() - 1, '.') + "\n");
  testing::write_bytes(dir / "over-limit", grid + std::string(kQuantFileLimit - grid.size(), '.') + "\n");
  const std::pair<std::string, SemitoneGrid> cases[] = {
      {"fifo", {0}}, {"dev-zero", {0}}, {"sparse", {0}}, {"folder", {0}}, {"at-limit", {4}}, {"over-limit", {0}},
  };
  for (const auto& [name, custom1] : cases) {
    // In a child process: a read that blocks or grows fails the test instead of holding it up.
    auto seen = testing::text_from_child([&] {
      auto plugin = new_grain_plugin();
      plugin->params->qntcst->replace((dir / name).string());
      initialize(*plugin, 2, 48000.0f);
      const QuantGrids grids = activation_quant_grids(*plugin->params);
      std::string custom1_text;
      for (std::int32_t step : grids.lists[2]) custom1_text += std::to_string(step) + " ";
      return custom1_text;
    });
    std::string expected;
    for (std::int32_t step : custom1) expected += std::to_string(step) + " ";
    EXPECT_EQ(seen, expected) << name;
  }
}

TEST(Processing, BeforeActivationOutputsSilenceWhileNotesStillCount) {
  auto plugin = new_grain_plugin();
  // Buffers start at 1.0 so that exact zeros prove the plugin wrote silence.
  std::vector<float> left(32, 1.0f), right(32, 1.0f), third(32, 1.0f);
  float* outputs[] = {left.data(), right.data(), third.data()};
  // On 60, on 62, then off 60 leaves only 62 held. These events are tracked even though no engine
  // exists yet.
  const wrapper::NoteEvent notes[] = {{3, wrapper::NoteKind::On, 60}, {4, wrapper::NoteKind::On, 62},
                                      {5, wrapper::NoteKind::Off, 60}};
  wrapper::Transport transport;
  process_block(*plugin, {outputs, 3, 32, &transport, notes});
  for (auto* ch : outputs) {
    for (int i = 0; i < 32; ++i) EXPECT_EQ(ch[i], 0.0f);
  }
  EXPECT_EQ(last_held_note(plugin->held_notes), 62);
  EXPECT_EQ(plugin->held_notes.count, 1u);
  // reset empties the held-note stack.
  reset(*plugin);
  EXPECT_EQ(plugin->held_notes.count, 0u);
}

TEST(Processing, ChannelsBeyondTheEnginesFrameGetZeros) {
  auto plugin = new_grain_plugin();
  // A one-channel engine is given three outputs filled with 7.0. Only channel 0 is rendered; 4800
  // frames is 0.1 s at 48000 Hz.
  initialize(*plugin, 1, 48000.0f);
  std::vector<std::vector<float>> out(3, std::vector<float>(4800, 7.0f));
  float* outputs[] = {out[0].data(), out[1].data(), out[2].data()};
  const wrapper::NoteEvent note[] = {{0, wrapper::NoteKind::On, 60}};
  wrapper::Transport transport;
  transport.playing = true;
  process_block(*plugin, {outputs, 3, 4800, &transport, note});
  bool sound = false;
  for (float v : out[0]) sound = sound || v != 0.0f;
  EXPECT_TRUE(sound);
  for (int c : {1, 2}) {
    for (float v : out[c]) ASSERT_EQ(v, 0.0f);
  }
}

// Every one of the 438 registered parameters must map to host_param_id of its text id. index_of
// must invert host_id for every index, and no two ids may collide.
TEST(HostParameterIds, All438DeriveFromTheTextIdsWithoutCollision) {
  auto params = new_grain_params();
  framework::ParameterRegistry registry(params, plugin_version);
  std::vector<wrapper::ParamInfo> infos;
  for (const auto& e : registry.entries()) infos.push_back({e.id, e.param->name(), 0, 0.0, false, true});
  ASSERT_EQ(infos.size(), 438u);
  wrapper::ParamIdMap ids(infos);
  EXPECT_TRUE(ids.collision_free());
  for (std::uint32_t i = 0; i < infos.size(); ++i) {
    EXPECT_EQ(ids.host_id(i), wrapper::host_param_id(infos[i].id)) << infos[i].id;
    EXPECT_EQ(ids.index_of(ids.host_id(i)), i);
  }
}

TEST(Identity, VstClassIdReadsAsTheTextOfItsBytes) {
  const auto& def = plugin_definition();
  // The 16 bytes of the class id are compared as characters, with no terminator.
  EXPECT_EQ(std::string(def.identity.vst3_class_id, 16), "morvane_vst_plug");
  // There are 36 output layouts, from 2 channels up to 64.
  EXPECT_EQ(def.output_channel_counts.size(), 36u);
  EXPECT_EQ(def.output_channel_counts.front(), 2u);
  EXPECT_EQ(def.output_channel_counts.back(), 64u);
}

}  // namespace
}  // namespace morvane
