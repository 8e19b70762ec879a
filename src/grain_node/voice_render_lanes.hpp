#pragma once
// Building blocks of the SIMD kernels, which run the signal chain over all
// voices in three passes, so that each hot loop is small and independent from
// voice to voice and the ladder with its tanh runs in W double lanes:
//   1. advance every read position and count the ladder steps it needs;
//   2. run the ladder over groups of W voices, masked per lane;
//   3. interpolate the ring and apply the envelope.
// Every lane computes exactly what tick_voice_scalar computes, operation for
// operation, so all kernels give the same bits. (Two SSE2 lanes were tried
// and lost to the scalar code: the baseline build renders scalar.)
//
// Include only from a kernel's own .cpp; everything here has internal
// linkage so that a kernel built for a wider instruction set never leaks
// into code that runs on every processor.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grain_node/ladder_tanh_lanes.hpp"
#include "grain_node/voice_render.hpp"

namespace morvane {
namespace {

template <int W>
struct LaneTypes {
  typedef double D __attribute__((vector_size(8 * W)));
  typedef std::int64_t I __attribute__((vector_size(8 * W)));
};

template <class V, class T>
inline __attribute__((always_inline)) V load_lanes(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V, class T>
inline __attribute__((always_inline)) void store_lanes(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Pass 1 for one voice; returns its ladder steps.
inline __attribute__((always_inline)) std::int64_t advance_voice(VoiceLanes& l, std::size_t i) {
  const std::uint64_t target = advance_read_position(l, i, l.frac[i]);
  l.whole[i] = target - 3;
  l.ring_slot[i] = static_cast<std::int32_t>((target - 3) % ring_size);
  l.frac32[i] = static_cast<float>(l.frac[i]);
  const std::uint64_t steps = target > l.written[i] ? target - l.written[i] : 0;
  l.pending_steps[i] = static_cast<std::int64_t>(steps);
  return l.pending_steps[i];
}

// The gained source sample of voices i0 .. i0 + W - 1 that are `live` (0 for
// the others, and at the end of the data), each reading voice's position
// moved on by one.
template <int W>
inline __attribute__((always_inline)) typename LaneTypes<W>::D read_sources(
    VoiceLanes& l, std::size_t i0, typename LaneTypes<W>::I live) {
  using D = typename LaneTypes<W>::D;
  if constexpr (W == 4) {
    // One gather from the voices' own addresses (a zero base plus 64-bit
    // addresses as indices); lanes that read nothing take 0.
    const __m256i pos = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.position[i0]));
    const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.end_frame[i0]));
    const __m256i bias = _mm256_set1_epi64x(INT64_MIN);  // unsigned order as signed
    const __m256i before_end = _mm256_cmpgt_epi64(_mm256_xor_si256(end, bias), _mm256_xor_si256(pos, bias));
    const __m256i reads = _mm256_and_si256((__m256i)live, before_end);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&l.position[i0]), _mm256_sub_epi64(pos, reads));
    const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.data[i0]));
    const __m256i address = _mm256_add_epi64(base, _mm256_slli_epi64(pos, 2));
    const __m128 mask = _mm256_castps256_ps128(_mm256_castsi256_ps(
        _mm256_permutevar8x32_epi32(reads, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7))));
    const __m128 source = _mm256_mask_i64gather_ps(_mm_setzero_ps(), static_cast<const float*>(nullptr),
                                                   address, mask, 1);
    const __m128 gained = _mm_mul_ps(source, _mm_loadu_ps(&l.voice_gain[i0]));
    // Broken decoded data (NaN, inf) must not poison the filter state.
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), gained);
    const __m128 finite = _mm_cmp_ps(magnitude, _mm_set1_ps(INFINITY), _CMP_LT_OQ);
    return (D)_mm256_cvtps_pd(_mm_and_ps(gained, finite));
  } else {
    static const float silence = 0.0f;
    D x_in;
    for (int j = 0; j < W; ++j) {
      const std::size_t i = i0 + static_cast<std::size_t>(j);
      const bool on = live[j] != 0;
      const std::uint64_t pos = l.position[i];
      const bool reads = on && pos < l.end_frame[i];
      const float* from = reads ? l.data[i] + pos : &silence;
      l.position[i] = pos + (reads ? 1 : 0);
      const float gained = *from * l.voice_gain[i];
      x_in[j] = std::isfinite(gained) ? gained : 0.0f;
    }
    return x_in;
  }
}

// Appends each live lane's filter output to its voice's ring.
template <int W>
inline __attribute__((always_inline)) void write_rings(VoiceLanes& l, std::size_t i0,
                                                       typename LaneTypes<W>::I live,
                                                       typename LaneTypes<W>::D n3) {
  if constexpr (W == 4) {
    // Slot indices and the narrowing in lanes; AVX2 has no scatter. Lanes
    // that take no step write to a row past the pool's capacity instead.
    static_assert(lane_capacity > voice_capacity);
    const __m256i written = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.written[i0]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&l.written[i0]), _mm256_sub_epi64(written, (__m256i)live));
    const __m256i rows = _mm256_add_epi64(_mm256_set1_epi64x(static_cast<std::int64_t>(i0 * ring_size)),
                                          _mm256_setr_epi64x(0, ring_size, 2 * ring_size, 3 * ring_size));
    const __m256i slots = _mm256_add_epi64(rows, _mm256_and_si256(written, _mm256_set1_epi64x(ring_size - 1)));
    const __m256i unused = _mm256_set1_epi64x(static_cast<std::int64_t>((lane_capacity - 1) * ring_size));
    alignas(32) std::int64_t at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(unused, slots, (__m256i)live));
    const __m128 value = _mm256_cvtpd_ps((__m256d)n3);
    float* ring = &l.ring[0][0];
    _mm_store_ss(ring + at[0], value);
    _mm_store_ss(ring + at[1], _mm_shuffle_ps(value, value, 1));
    _mm_store_ss(ring + at[2], _mm_shuffle_ps(value, value, 2));
    _mm_store_ss(ring + at[3], _mm_shuffle_ps(value, value, 3));
  } else {
    float discard;
    for (int j = 0; j < W; ++j) {
      const std::size_t i = i0 + static_cast<std::size_t>(j);
      const bool on = live[j] != 0;
      float* to = on ? &l.ring[i][l.written[i] % ring_size] : &discard;
      *to = static_cast<float>(n3[j]);
      l.written[i] += on ? 1 : 0;
    }
  }
}

// Pass 2: ladder step number `step` for voices i0 .. i0 + W - 1 (lanes past
// the last voice have no pending steps and are left alone). Returns whether
// any voice took the step.
template <int W>
inline __attribute__((always_inline)) bool ladder_group_step(VoiceLanes& l, std::size_t i0,
                                                             std::int64_t step) {
  using D = typename LaneTypes<W>::D;
  using I = typename LaneTypes<W>::I;
  const I pending = load_lanes<I>(&l.pending_steps[i0]);
  const I live = pending > step;
  if (!ladder_math::any_lane(live)) return false;
  const D x_in = read_sources<W>(l, i0, live);
  D s0 = load_lanes<D>(&l.s0[i0]), s1 = load_lanes<D>(&l.s1[i0]);
  D s2 = load_lanes<D>(&l.s2[i0]), s3 = load_lanes<D>(&l.s3[i0]);
  const D px = load_lanes<D>(&l.px[i0]), ps0 = load_lanes<D>(&l.ps0[i0]);
  const D ps1 = load_lanes<D>(&l.ps1[i0]), ps2 = load_lanes<D>(&l.ps2[i0]);
  const D p = load_lanes<D>(&l.p[i0]), k = load_lanes<D>(&l.k[i0]);
  const D feedback = load_lanes<D>(&l.feedback[i0]);
  const D x = x_in - feedback * s3;
  const D n0 = (x + px) * p - s0 * k;
  const D n1 = (n0 + ps0) * p - s1 * k;
  const D n2 = (n1 + ps1) * p - s2 * k;
  const D n3 = ladder_math::tanh_lanes<D, I>((n2 + ps2) * p - k * s3);
  s0 = live ? n0 : s0;
  s1 = live ? n1 : s1;
  s2 = live ? n2 : s2;
  s3 = live ? n3 : s3;
  store_lanes(&l.s0[i0], s0);
  store_lanes(&l.s1[i0], s1);
  store_lanes(&l.s2[i0], s2);
  store_lanes(&l.s3[i0], s3);
  store_lanes(&l.px[i0], live ? x : px);
  store_lanes(&l.ps0[i0], s0);
  store_lanes(&l.ps1[i0], s1);
  store_lanes(&l.ps2[i0], s2);
  write_rings<W>(l, i0, live, n3);
  return true;
}

}  // namespace
}  // namespace morvane
