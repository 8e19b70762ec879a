#pragma once
// GrainPlugin: the object the plug-in framework creates for every instance
// and drives through its life (activation, processing, reset).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "plugin/grain_params.hpp"
#include "plugin/held_notes.hpp"
#include "plugin/morph_keys.hpp"
#include "sound_engine/sound_engine.hpp"
#include "sound_engine/voice_counter.hpp"
#include "utilities/audio_loading/decoded_sample.hpp"

namespace morvane::log {
class Logger;
}

namespace morvane {

// The samples of the last decode, kept so that a later activation with the
// same files at (nearly) the same rate skips decoding.
struct WaveCache {
  std::vector<std::filesystem::path> paths;
  float decode_rate = 0.0f;
  std::vector<DecodedSampleHandle> samples;
};

// The number of samples handed to the current engine; read by the editor.
struct FileCount {
  std::mutex mutex;
  std::uint64_t count = 0;
};
using FileCountHandle = std::shared_ptr<FileCount>;
using MorphMaskHandle = std::shared_ptr<MorphMask>;

// Which transport value the host last failed to give (None: all given).
enum class TransportGap : std::uint8_t { None, Tempo, Numerator, Denominator };

struct GrainPlugin {
  std::unique_ptr<SoundEngine> engine;  // absent until the first activation
  std::optional<WaveCache> wave_cache;
  GrainParamsHandle params;
  FileCountHandle num_of_files;
  VoiceCounterHandle voice_counter;
  MorphMaskHandle morph_mask;
  std::uint64_t channel_count = 2;
  HeldNotes held_notes;
  float sample_rate = 48000.0f;

  // The missing-transport record is written once per gap, through a logger
  // looked up at creation so the audio thread never allocates for it.
  TransportGap transport_gap = TransportGap::None;
  log::Logger* core_log = nullptr;
};

// Creation: installs the crash log once per process, builds the parameter set.
std::unique_ptr<GrainPlugin> new_grain_plugin();

// Everything an activation gathers, built off the audio thread.
struct PreparedEngine {
  std::unique_ptr<SoundEngine> engine;
  std::optional<MorphMask> morph_mask;  // absent: keep the previous mask
  std::uint64_t channel_count = 2;
  float sample_rate = 48000.0f;
};

// The slow part of `initialize`: reads the morph exclusions, the grids, the
// file pool, decodes (or reuses) the samples, publishes the file count and
// builds the engine. Touches only what the audio thread never reads.
// The grids of an activation: the built-in ones, with the eight custom lists
// read from the file that the trimmed `qntcst` path names, when it names a
// regular file.
QuantGrids activation_quant_grids(const GrainParams& params);

PreparedEngine prepare_engine(GrainPlugin& plugin, std::uint32_t layout_channels, float sample_rate);

// The swap: the prepared engine goes in, the old one is left in `prepared`
// for the caller to drop where dropping is allowed. No allocation.
void install_engine(GrainPlugin& plugin, PreparedEngine& prepared);

// Activation: prepare, then install; the old engine is dropped here. Always true.
bool initialize(GrainPlugin& plugin, std::uint32_t layout_channels, float sample_rate);

}  // namespace morvane
