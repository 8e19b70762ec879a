#pragma once
// The grain's signal chain for one output sample: pull source frames through
// gain and ladder low-pass into the voice's ring, interpolate the ring at the
// fractional read position (Catmull-Rom), apply the envelope.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "grain_node/ladder_tanh.hpp"
#include "grain_node/numeric.hpp"
#include "grain_node/voice_pool.hpp"

namespace morvane {

// Filters one source sample of voice i into its ring.
inline void ladder_step_scalar(VoiceLanes& l, std::size_t i) {
  float source = 0.0f;
  if (l.position[i] < l.end_frame[i]) source = l.data[i][l.position[i]++];
  float gained = source * l.voice_gain[i];
  // Broken decoded data (NaN, inf) must not poison the filter state.
  if (!std::isfinite(gained)) gained = 0.0f;
  const double x_in = gained;
  const double p = l.p[i];
  const double k = l.k[i];
  const double x = x_in - l.feedback[i] * l.s3[i];
  const double s0 = (x + l.px[i]) * p - l.s0[i] * k;
  const double s1 = (s0 + l.ps0[i]) * p - l.s1[i] * k;
  const double s2 = (s1 + l.ps1[i]) * p - l.s2[i] * k;
  const double s3 = ladder_math::tanh((s2 + l.ps2[i]) * p - k * l.s3[i]);
  l.s0[i] = s0;
  l.s1[i] = s1;
  l.s2[i] = s2;
  l.s3[i] = s3;
  l.px[i] = x;
  l.ps0[i] = s0;
  l.ps1[i] = s1;
  l.ps2[i] = s2;
  l.ring[i][l.written[i] % ring_size] = static_cast<float>(s3);
  ++l.written[i];
}

// Catmull-Rom through y_m1, y0, y1, y2 at d in [0, 1).
inline float catmull_rom(float ym1, float y0, float y1, float y2, float d) {
  return y0 + (0.5f * d) *
                  ((y1 - ym1) + d * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) +
                                     d * (3.0f * (y0 - y1) + y2 - ym1)));
}

// The number of source samples the ring must hold once the read position is
// at `read_position`: its whole part plus three.
inline std::uint64_t ring_target(double read_position, double& frac) {
  // The read position starts at 1 and only grows, by at most 256 a sample:
  // the fast way (one truncation, which is the floor here) always serves.
  if (read_position >= 1.0 && read_position < 0x1.0p62) [[likely]] {
    const auto whole = static_cast<std::int64_t>(read_position);
    frac = read_position - static_cast<double>(whole);
    return static_cast<std::uint64_t>(whole) + 3;
  }
  const double whole = std::floor(read_position);
  frac = read_position - whole;
  const std::uint64_t e = saturating_u64(read_position - frac);
  return e > std::numeric_limits<std::uint64_t>::max() - 3 ? std::numeric_limits<std::uint64_t>::max()
                                                           : e + 3;
}

// Advances voice i's read position by its ratio; returns how many source
// samples its ring must hold (and the position's fraction in `frac`).
inline std::uint64_t advance_read_position(VoiceLanes& l, std::size_t i, double& frac) {
  const float ratio = l.rate_ratio[i] > 0.0f ? l.rate_ratio[i] : 0.0f;  // NaN freezes
  const double rp = l.read_position[i] + static_cast<double>(ratio);
  l.read_position[i] = rp;
  return ring_target(rp, frac);
}

// Interpolates voice i's ring around source sample e and applies the envelope.
inline float read_voice(VoiceLanes& l, std::size_t i, std::uint64_t e, double frac) {
  const float* ring = l.ring[i];
  const float ym1 = ring[(e - 1) % ring_size];
  const float y0 = ring[e % ring_size];
  const float y1 = ring[(e + 1) % ring_size];
  const float y2 = ring[(e + 2) % ring_size];
  const float env = tick_envelope(l.envelope[i]);
  return catmull_rom(ym1, y0, y1, y2, static_cast<float>(frac)) * env;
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

inline float tick_voice_scalar(VoiceLanes& l, std::size_t i) {
  prefetch_source(l, i);
  double frac;
  const std::uint64_t target = advance_read_position(l, i, frac);
  while (l.written[i] < target) ladder_step_scalar(l, i);
  return read_voice(l, i, target - 3, frac);
}

}  // namespace morvane
