#pragma once
// The grain's signal chain for one output sample: pull source frames through
// gain and ladder low-pass into the voice's history, interpolate its four
// newest values at the fractional read position (Catmull-Rom), apply the
// envelope.
//
// Kernels built for wider instruction sets include this header too, so
// everything here has internal linkage: no copy compiled for AVX2 or
// AVX-512 can stand in for one that runs on every processor.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "grain_node/ladder_tanh.hpp"
#include "grain_node/numeric.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {

// Moves voice i's envelope to its next segment (tick_envelope_lane's rare
// path).
void next_envelope_segment_lane(VoiceLanes& lanes, std::size_t i);

namespace {

// Filters one source sample of voice i into its history.
inline void ladder_step_scalar(VoiceLanes& l, std::size_t i) {
  float source = 0.0f;
  if (l.position[i] < l.end_frame[i]) source = l.data[i][l.position[i]++];
  float gained = source * l.voice_gain[i];
  // Broken decoded data (NaN, inf) must not poison the filter state.
  if (!__builtin_isfinite(gained)) gained = 0.0f;
  const double x_in = gained;
  const double p = l.p[i];
  const double k = l.k[i];
  // Each stage adds its input's previous value, which is that stage's own
  // state before the step.
  const double x = x_in - l.feedback[i] * l.s3[i];
  const double s0 = (x + l.px[i]) * p - l.s0[i] * k;
  const double s1 = (s0 + l.s0[i]) * p - l.s1[i] * k;
  const double s2 = (s1 + l.s1[i]) * p - l.s2[i] * k;
  const double s3 = ladder_math::tanh((s2 + l.s2[i]) * p - k * l.s3[i]);
  l.s0[i] = s0;
  l.s1[i] = s1;
  l.s2[i] = s2;
  l.s3[i] = s3;
  l.px[i] = x;
  for (std::size_t j = 0; j + 1 < history_size; ++j) l.history[j][i] = l.history[j + 1][i];
  l.history[history_size - 1][i] = static_cast<float>(s3);
  ++l.written[i];
}

// tick_envelope on voice i's envelope.
inline float tick_envelope_lane(VoiceLanes& l, std::size_t i) {
  if (l.env_time[i] >= l.env_next_point_time[i]) next_envelope_segment_lane(l, i);
  const float out = l.env_value[i];
  l.env_value[i] = out + l.env_slope[i];
  l.env_time[i] += l.env_time_step[i];
  return out;
}

// Catmull-Rom through y_m1, y0, y1, y2 at d in [0, 1).
inline float catmull_rom(float ym1, float y0, float y1, float y2, float d) {
  return y0 + (0.5f * d) *
                  ((y1 - ym1) + d * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) +
                                     d * (3.0f * (y0 - y1) + y2 - ym1)));
}

// The number of source samples the history must be filled to once the read position is
// at `read_position`: its whole part plus three.
inline std::uint64_t filtered_target(double read_position, double& frac) {
  // The read position starts at 1 and only grows, by at most 256 a sample:
  // the fast way (one truncation, which is the floor here) always serves.
  if (read_position >= 1.0 && read_position < 0x1.0p62) [[likely]] {
    const auto whole = static_cast<std::int64_t>(read_position);
    frac = read_position - static_cast<double>(whole);
    return static_cast<std::uint64_t>(whole) + 3;
  }
  const double whole = __builtin_floor(read_position);
  frac = read_position - whole;
  const std::uint64_t e = saturating_u64(read_position - frac);
  return e > UINT64_MAX - 3 ? UINT64_MAX
                                                           : e + 3;
}

// Advances voice i's read position by its ratio; returns how many source
// samples it must have filtered (and the position's fraction in `frac`).
inline std::uint64_t advance_read_position(VoiceLanes& l, std::size_t i, double& frac) {
  const float ratio = l.rate_ratio[i] > 0.0f ? l.rate_ratio[i] : 0.0f;  // NaN freezes
  const double rp = l.read_position[i] + static_cast<double>(ratio);
  l.read_position[i] = rp;
  return filtered_target(rp, frac);
}

// Interpolates voice i's four newest filtered samples (source samples
// whole - 1 .. whole + 2, since the history has just been filled up to
// whole + 2) and applies the envelope.
inline float read_voice(VoiceLanes& l, std::size_t i, double frac) {
  const float env = tick_envelope_lane(l, i);
  return catmull_rom(l.history[0][i], l.history[1][i], l.history[2][i], l.history[3][i],
                     static_cast<float>(frac)) *
         env;
}

// Asks for the voice's source frames a few cache lines ahead: 500 voices
// read 500 separate streams, more than the hardware prefetcher follows.
// (Integer arithmetic: the address may lie past the data, which a prefetch
// never faults on.)
inline void prefetch_source(const VoiceLanes& l, std::size_t i) {
  const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(l.data[i]) +
                               (l.position[i] + 64) * sizeof(float);
  __builtin_prefetch(reinterpret_cast<const void*>(ahead));
}

// Adds `period` to voice i's elapsed time; past its duration it is no
// longer active (a NaN never compares greater).
inline void age_voice(VoiceLanes& l, std::size_t i, float period) {
  l.elapsed[i] += period;
  if (l.elapsed[i] > l.duration[i]) l.active[i] = 0;
}

inline float tick_voice_scalar(VoiceLanes& l, std::size_t i) {
  prefetch_source(l, i);
  double frac;
  const std::uint64_t target = advance_read_position(l, i, frac);
  while (l.written[i] < target) ladder_step_scalar(l, i);
  return read_voice(l, i, frac);
}

}  // namespace
}  // namespace morvane
