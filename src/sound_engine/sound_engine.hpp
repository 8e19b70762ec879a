#pragma once
// The granular sound engine as the plug-in sees it.
//
//   auto engine = build_sound_engine(sample_rate, samples, grids, counter, channel_count);
//   per output sample:
//     engine->settings() = resolved GrainSettings (flags included);
//     engine->step();
//     copy engine->frame()[0 .. frame_size()-1] to the host's channels;
//     clear settings().note_trigger and settings().reset_voices.
//
// One compiled variant exists per supported output-channel count N (1..32,
// 40, 48, 56, 64); any other count runs the two-channel variant with a frame
// of its own length whose entries from the third on stay 0. After the build
// the engine allocates nothing and takes no lock (except the text of an
// occasional drop warning and of the no-file error log). It is not
// thread-safe: build, step and drop it under the plug-in's own lock.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/random_source.hpp"
#include "sound_engine/grain_scheduler.hpp"
#include "engine_types/grain_settings.hpp"
#include "engine_types/quant_grids.hpp"
#include "sound_engine/voice_counter.hpp"
#include "utilities/audio_loading/decoded_sample.hpp"

namespace morvane {

class SoundEngine {
 public:
  virtual ~SoundEngine() = default;
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Written by the plug-in before every step; the step only reads it.
  GrainSettings& settings() { return settings_; }
  const GrainSettings& settings() const { return settings_; }

  // Runs one output sample into frame().
  virtual void step() = 0;

  // This sample's output: frame_size() floats, always finite.
  const float* frame() const { return frame_.data(); }
  std::size_t frame_size() const { return frame_.size(); }

  // The variant's channel count N (2 for unlisted counts).
  std::size_t channels() const { return scheduler_.node().channels(); }

  // Inspection (tests, diagnostics).
  GrainScheduler& scheduler() { return scheduler_; }
  const GrainScheduler& scheduler() const { return scheduler_; }

 protected:
  SoundEngine(GrainScheduler scheduler, VoiceCounterHandle counter, std::size_t frame_size)
      : frame_(frame_size, 0.0f), scheduler_(std::move(scheduler)),
        voice_counter_(std::move(counter)) {}

  std::vector<float> frame_;
  GrainSettings settings_;
  GrainScheduler scheduler_;
  VoiceCounterHandle voice_counter_;
};

// Supplies one generator seed per call, in build order: the voice pool's, one
// per file in list order, then the scheduler's.
using SeedSource = std::function<platform::SeedBytes()>;

// The channel count of the variant that runs `channel_count` outputs.
std::size_t engine_variant_channels(std::size_t channel_count);

// Builds the engine; every generator is seeded from the system's random
// source. The samples are taken over in pool order (slot k plays sample k).
std::unique_ptr<SoundEngine> build_sound_engine(float sample_rate,
                                                std::vector<DecodedSampleHandle> samples,
                                                QuantGridsHandle grids, VoiceCounterHandle counter,
                                                std::size_t channel_count);

// The same with seeds from `seeds` (tests inject fixed seeds here).
std::unique_ptr<SoundEngine> build_sound_engine(float sample_rate,
                                                std::vector<DecodedSampleHandle> samples,
                                                QuantGridsHandle grids, VoiceCounterHandle counter,
                                                std::size_t channel_count, const SeedSource& seeds);

}  // namespace morvane
