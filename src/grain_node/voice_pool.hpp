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
// Arrays are padded to whole groups of 16 lanes so wide kernels may read past
// the last voice without leaving the pool.
inline constexpr std::size_t lane_capacity = 512;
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

// A kernel runs voices 0..count-1 for one output sample into
// out[0..count-1]. All kernels give identical bits.
struct RenderKernel {
  void (*render)(VoiceLanes& lanes, std::size_t count, float* out);
  const char* name;  // "avx512", "avx2" or "scalar"
  // Optional, for two channels: sum[c] += (over voices i, in pool order)
  // out[i] * gains[2 * i + c].
  void (*pan_sum_pairs)(const float* out, const float* gains, std::size_t count, float* sum) = nullptr;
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

  // Adds `period` to every voice's elapsed time; a voice whose elapsed time
  // then exceeds its duration is no longer active.
  void age(float period);

  // Drops every voice at once, releasing their samples.
  void clear();

  // Runs the signal chain of every voice for one output sample into out[i].
  void render(float* out) { kernel_.render(*lanes_, count_, out); }

  // The SIMD kernel in use (the widest the processor has, unless replaced
  // to compare kernels).
  const RenderKernel& kernel() const { return kernel_; }
  void use_kernel(const RenderKernel& kernel) { kernel_ = kernel; }

  VoiceLanes& lanes() { return *lanes_; }
  const VoiceLanes& lanes() const { return *lanes_; }
  float* pan_gains(std::size_t i) { return pan_.data() + i * channels_; }
  const float* pan_gains(std::size_t i) const { return pan_.data() + i * channels_; }
  // Above two channels a voice sounds on at most two neighbouring channels:
  // the two channels (the second is N, a spare, for the last channel) and
  // their gains, two per voice.
  const std::uint32_t* pan_channels() const { return pan_channels_.data(); }
  const float* pan_pair() const { return pan_pair_.data(); }

 private:
  void move_voice(std::size_t from, std::size_t to);

  std::unique_ptr<VoiceLanes> lanes_;
  std::vector<float> pan_;  // voice_capacity x channels
  std::vector<std::uint32_t> pan_channels_;  // two per voice, above two channels
  std::vector<float> pan_pair_;           // two per voice, above two channels
  std::size_t channels_;
  std::size_t count_ = 0;
  RenderKernel kernel_ = best_render_kernel();
};

// One output sample of voice i (the signal chain, scalar).
float tick_voice(VoiceLanes& lanes, std::size_t i);

}  // namespace morvane
