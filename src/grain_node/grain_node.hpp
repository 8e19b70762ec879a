#pragma once
// The voice pool of one engine: the loaded files (one slot each, with the
// factory that builds their voices), the sounding voices, grain start and the
// per-sample mix into the N-channel frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grain_node/grain_voice.hpp"
#include "grain_node/voice_pool.hpp"
#include "engine_types/grain_settings.hpp"
#include "engine_types/quant_grids.hpp"
#include "engine_types/random_generator.hpp"

namespace morvane {

struct SampleSlot {
  VoiceFactory factory;
  std::uint64_t length = 0;  // frames
  float duration = 0.0f;     // seconds, at the sample's own rate
};

// The candidate entries [first, last] of a non-empty sorted grid for the
// rate range rate_lo..rate_hi (ends truncated to whole semitones): the range
// widened outward to the nearest entries that enclose it.
struct GridCandidates {
  std::size_t first = 0;
  std::size_t last = 0;
};
GridCandidates grid_candidates(const SemitoneGrid& grid, float rate_lo, float rate_hi);

class GrainNode {
 public:
  GrainNode(float sample_rate, std::size_t channels, QuantGridsHandle grids, RandomGenerator rng);

  // One slot per loaded file, in pool order (build time only).
  void add_slot(VoiceFactory factory);

  // Starts one grain on slot `unit_index`, or refuses it at the voice limit
  // (counted and warned about) or for an index beyond the slots (logged).
  void add_event_to_play(std::uint64_t unit_index, const GrainSettings& settings);

  // Sums every sounding voice, in pool order, into frame[0..N-1], after
  // removing the voices that ended in the previous mix. N is the node's
  // channel count, fixed at compile time per engine variant.
  template <std::size_t N>
  void mix_voices(float* frame);

  void clear_voices() { voices_.clear(); }

  std::size_t voice_count() const { return voices_.size(); }
  std::size_t channels() const { return voices_.channels(); }
  std::uint64_t dropped_grains() const { return dropped_grains_; }
  const std::vector<SampleSlot>& slots() const { return slots_; }
  VoicePool& voices() { return voices_; }
  const VoicePool& voices() const { return voices_; }
  RandomGenerator& rng() { return rng_; }

 private:
  float pitch_offset(const GrainSettings& settings);

  RandomGenerator rng_;
  std::vector<SampleSlot> slots_;
  VoicePool voices_;
  std::vector<float> voice_out_;  // each voice's output of this sample, by lane
  std::vector<float> pool_out_;   // the same in pool order
  QuantGridsHandle grids_;
  std::uint64_t dropped_grains_ = 0;
  float sample_rate_;
  float sample_period_;
};

template <std::size_t N>
void GrainNode::mix_voices(float* frame) {
  voices_.remove_inactive();
  const std::size_t count = voices_.size();
  // A NaN never compares greater; add_event_to_play keeps durations numbers.
  voices_.render(voice_out_.data(), sample_period_);
  const std::uint16_t* __restrict order = voices_.order();
  if constexpr (N == 2) {
    if (voices_.kernel().pan_sum_pairs) {
      frame[0] = frame[1] = 0.0f;
      voices_.kernel().pan_sum_pairs(voice_out_.data(), order, voices_.pan_gains(0), count, frame);
      return;
    }
  }
  // The outputs in pool order, in which they are summed.
  float* __restrict out = pool_out_.data();
  for (std::size_t i = 0; i < count; ++i) out[i] = voice_out_[order[i]];
  if constexpr (N > 2) {
    // A voice sounds on at most two neighbouring channels; the products it
    // would add elsewhere are exact zeros, which leave a sum that starts at
    // +0 unchanged (voice outputs are finite). Entry N catches the second
    // gain of voices on the last channel. The two channels come as two
    // indices, so that each sum is updated on its own (a two-float update
    // would stall on the next voice's overlapping one).
    float sum[N + 1] = {};
    const std::uint32_t* __restrict channel = voices_.pan_channels();
    const float* __restrict pair = voices_.pan_pair();
    for (std::size_t i = 0; i < count; ++i) {
      const float s = out[i];
      sum[channel[2 * i]] += s * pair[2 * i];
      sum[channel[2 * i + 1]] += s * pair[2 * i + 1];
    }
    for (std::size_t c = 0; c < N; ++c) frame[c] = sum[c];
  } else {
    const float* __restrict gains = voices_.pan_gains(0);
    float sum[N] = {};
    for (std::size_t i = 0; i < count; ++i) {
      const float s = out[i];
      for (std::size_t c = 0; c < N; ++c) sum[c] += s * gains[i * N + c];
    }
    for (std::size_t c = 0; c < N; ++c) frame[c] = sum[c];
  }
}

}  // namespace morvane
