#pragma once
// The engine step's state: when the next grain is due, which file it plays,
// the stop on a transport stop or reset, the voice count and the output gain.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "grain_node/grain_node.hpp"
#include "engine_types/grain_settings.hpp"
#include "engine_types/random_generator.hpp"
#include "sound_engine/voice_counter.hpp"

namespace morvane {

class GrainScheduler {
 public:
  GrainScheduler(GrainNode node, RandomGenerator rng, VoiceCounterHandle counter,
                 std::size_t file_count, float sample_rate);

  // One engine step: fills frame[0..N-1] (entries up to frame_size all get
  // the gain; the entries from N on stay 0).
  template <std::size_t N>
  void tick(const GrainSettings& settings, float* frame, std::size_t frame_size);

  GrainNode& node() { return node_; }
  const GrainNode& node() const { return node_; }

 private:
  // Stop, timing and file choice: the file of the grain due at this sample.
  std::optional<std::uint64_t> due_grain(const GrainSettings& settings);
  bool grain_is_due(const GrainSettings& settings);
  std::uint64_t choose_file(const GrainSettings& settings);
  void finish(const GrainSettings& settings, float* frame, std::size_t frame_size);

  GrainNode node_;
  RandomGenerator rng_;
  std::vector<std::uint64_t> file_indices_;
  VoiceCounterHandle voice_counter_;
  double samples_since_grain_ = 0.0;
  std::uint64_t file_count_;
  float jitter_ = 0.0f;  // seconds
  float sample_rate_;
  bool prev_transport_stopped_ = false;
};

template <std::size_t N>
void GrainScheduler::tick(const GrainSettings& settings, float* frame, std::size_t frame_size) {
  if (const auto file = due_grain(settings); file && settings.play) {
    node_.add_event_to_play(*file, settings);
  }
  node_.mix_voices<N>(frame);
  finish(settings, frame, frame_size);
}

}  // namespace morvane
