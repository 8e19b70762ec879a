#pragma once
// The voices of one engine, stored field by field (one array per field) so
// that the signal chain can run several voices side by side in SIMD lanes.
// Capacity is fixed when the pool is built; nothing here allocates after.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "grain_node/grain_envelope.hpp"
#include "grain_node/grain_voice.hpp"
#include "utilities/audio_loading/decoded_sample.hpp"

namespace morvane {

inline constexpr std::size_t voice_capacity = 500;
// Voices live in lanes (slots) in two regions: those that take at most one
// ladder step per sample (rate ratio up to 1) from lane 0 up, the faster ones
// from the last lane down, so that the SIMD kernels' groups of lanes mostly
// need the same number of steps. The pool order, which decides the order of
// the sums, is kept apart (VoicePool::slot). The gap between the regions is
// at least 28 lanes, so a kernel may run whole groups of 16 lanes over either
// region without touching the other.
inline constexpr std::size_t lane_capacity = 528;
static_assert(lane_capacity % 16 == 0 && lane_capacity - voice_capacity >= 16);
// How many filtered source samples a voice keeps: the interpolation reads the
// four newest, and after every output sample those are the four it needs.
inline constexpr std::size_t history_size = 4;

struct VoiceLanes {
  // Ladder state and coefficients (64-bit). Each stage's previous output is
  // its own state value, so it is not kept twice.
  alignas(64) double s0[lane_capacity];
  alignas(64) double s1[lane_capacity];
  alignas(64) double s2[lane_capacity];
  alignas(64) double s3[lane_capacity];
  alignas(64) double px[lane_capacity];
  alignas(64) double p[lane_capacity];
  alignas(64) double k[lane_capacity];
  alignas(64) double feedback[lane_capacity];
  // Player and resampler.
  alignas(64) double read_position[lane_capacity];
  alignas(64) std::uint64_t written[lane_capacity];  // source samples filtered so far
  alignas(64) std::uint64_t position[lane_capacity];
  alignas(64) std::uint64_t end_frame[lane_capacity];
  alignas(64) const float* data[lane_capacity];
  alignas(64) float voice_gain[lane_capacity];
  alignas(64) float rate_ratio[lane_capacity];
  // The newest filtered source samples, oldest first: history[3][i] is
  // source sample written[i] - 1 of voice i.
  alignas(64) float history[history_size][lane_capacity];
  // Lifetime.
  alignas(64) float duration[lane_capacity];
  alignas(64) float elapsed[lane_capacity];
  alignas(64) std::uint8_t active[lane_capacity];
  // Envelope: the fields every sample touches, one array each. The rest of
  // each envelope, touched once per segment, stays a record (its copies of
  // these fields are stale; next_envelope_segment_lane syncs them).
  alignas(64) double env_time[lane_capacity];
  alignas(64) double env_next_point_time[lane_capacity];
  alignas(64) double env_time_step[lane_capacity];
  alignas(64) float env_value[lane_capacity];
  alignas(64) float env_slope[lane_capacity];
  // Per-voice records that are touched rarely or whole.
  GrainEnvelope envelope[lane_capacity];
  float cutoff_hz[lane_capacity];
  DecodedSampleHandle sample[lane_capacity];
  // Scratch of the SIMD kernels for one output sample.
  alignas(64) std::int64_t pending_steps[lane_capacity];
  std::uint16_t busy_groups[lane_capacity / 4];  // groups with further steps
  alignas(64) float first_input[lane_capacity];   // gained source of the first step
  alignas(64) double frac[lane_capacity];
  alignas(64) float frac32[lane_capacity];  // frac narrowed
  alignas(64) float envelope_out[lane_capacity];
};

// A kernel runs the voices in lanes begin..end-1 for one output sample into
// out[begin..end-1], then ages them: `period` is added to their elapsed
// time, and a voice whose elapsed time then exceeds its duration is no
// longer active (the output does not depend on either). It may compute
// values for the other lanes of the first and last groups of 16 but changes
// nothing of theirs that a voice keeps. All kernels give identical bits.
struct RenderKernel {
  void (*render)(VoiceLanes& lanes, std::size_t begin, std::size_t end, float* out, float period);
  const char* name;  // "avx512", "avx2" or "scalar"
  // Optional, for two channels: sum[c] += (over i) out[order[i]] *
  // gains[2 * i + c], added in the order of i.
  void (*pan_sum_pairs)(const float* out, const std::uint16_t* order, const float* gains, std::size_t count,
                        float* sum) = nullptr;
};

// The kernels this processor can run, widest first; "scalar" is always last.
std::vector<RenderKernel> available_render_kernels();

// The widest kernel this processor can run, chosen once.
RenderKernel best_render_kernel();

class VoicePool {
 public:
  explicit VoicePool(std::size_t channels);

  std::size_t size() const { return count_; }
  std::size_t channels() const { return channels_; }
  static constexpr std::size_t capacity() { return voice_capacity; }

  // Appends a voice; the caller keeps size() below capacity().
  void push(const GrainVoice& voice);

  // Swap-removes every voice that is not active, sweeping from the front:
  // the last voice moves into the freed place and is examined next.
  void remove_inactive();

  // Drops every voice at once, releasing their samples.
  void clear();

  // Runs the signal chain of every voice for one output sample into
  // out[slot(i)] (out holds lane_capacity entries), then adds `period` to
  // every voice's elapsed time: a voice whose elapsed time then exceeds its
  // duration is no longer active.
  void render(float* out, float period) {
    kernel_.render(*lanes_, 0, low_count_, out, period);
    kernel_.render(*lanes_, lane_capacity - high_count_, lane_capacity, out, period);
  }

  // The lane of the voice at place i of the pool.
  std::size_t slot(std::size_t i) const { return order_[i]; }
  const std::uint16_t* order() const { return order_; }

  // The SIMD kernel in use (the widest the processor has, unless replaced
  // to compare kernels).
  const RenderKernel& kernel() const { return kernel_; }
  void use_kernel(const RenderKernel& kernel) { kernel_ = kernel; }

  // The voices' state by lane (see slot()).
  VoiceLanes& lanes() { return *lanes_; }
  const VoiceLanes& lanes() const { return *lanes_; }
  // Pan gains by place in the pool.
  float* pan_gains(std::size_t i) { return pan_.data() + i * channels_; }
  const float* pan_gains(std::size_t i) const { return pan_.data() + i * channels_; }
  // Above two channels a voice sounds on at most two neighbouring channels:
  // the two channels (the second is N, a spare, for the last channel) and
  // their gains, two per voice.
  const std::uint32_t* pan_channels() const { return pan_channels_.data(); }
  const float* pan_pair() const { return pan_pair_.data(); }

 private:
  void move_voice(std::size_t from, std::size_t to);
  void move_pan(std::size_t from, std::size_t to);
  bool all_active(std::size_t begin, std::size_t end) const;

  std::unique_ptr<VoiceLanes> lanes_;
  std::vector<float> pan_;  // voice_capacity x channels
  std::vector<std::uint32_t> pan_channels_;  // two per voice, above two channels
  std::vector<float> pan_pair_;           // two per voice, above two channels
  std::size_t channels_;
  std::size_t count_ = 0;
  std::size_t low_count_ = 0;   // lanes 0 .. low_count_ - 1
  std::size_t high_count_ = 0;  // the last high_count_ lanes
  std::uint16_t order_[voice_capacity] = {};        // place in the pool -> lane
  std::uint16_t place_[lane_capacity] = {};         // lane -> place in the pool
  RenderKernel kernel_ = best_render_kernel();
};

// One output sample of the voice in lane i (the signal chain, scalar).
float tick_voice(VoiceLanes& lanes, std::size_t i);

}  // namespace morvane
