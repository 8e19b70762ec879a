#pragma once
// Building blocks of the SIMD kernels, which run the signal chain over all
// voices in three passes, so that each hot loop is small and independent from
// voice to voice and the ladder with its tanh runs in W double lanes:
//   1. advance every read position and count the ladder steps it needs;
//   2. run the ladder over groups of W voices, masked per lane: the first
//      step for every group, further steps (ratios above 1, a grain's first
//      sample) only where a group needs them;
//   3. interpolate the four newest filtered values and apply the envelope.
// Every lane computes exactly what tick_voice_scalar computes, operation for
// operation, so all kernels give the same bits. (Two SSE2 lanes were tried
// and lost to the scalar code: the baseline build renders scalar.)
//
// Include only from a kernel's own .cpp, which CMake builds for its
// instruction set; everything here has internal linkage so that no copy
// built for a wider instruction set leaks into code that runs on every
// processor.
#include <immintrin.h>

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
  typedef float F __attribute__((vector_size(4 * W)));
  typedef std::int32_t I32 __attribute__((vector_size(4 * W)));
};

template <class V, class T>
inline __attribute__((always_inline)) V load_lanes(const T* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

template <class V, class T>
inline __attribute__((always_inline)) void store_lanes(T* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// The gained source sample of voices i0 .. i0 + W - 1 that are `live` (0 for
// the others, and at the end of the data), each reading voice's position
// moved on by one. One gather from the voices' own addresses (a zero base
// plus 64-bit addresses as indices); lanes that read nothing take 0.
template <int W>
inline __attribute__((always_inline)) typename LaneTypes<W>::F read_sources(
    VoiceLanes& l, std::size_t i0, typename LaneTypes<W>::I live) {
  using F = typename LaneTypes<W>::F;
  using I32 = typename LaneTypes<W>::I32;
  F source;
#ifdef __AVX512F__
  if constexpr (W == 8) {
    const __m512i pos = _mm512_loadu_si512(&l.position[i0]);
    const __m512i end = _mm512_loadu_si512(&l.end_frame[i0]);
    const __mmask8 reads = _mm512_mask_cmplt_epu64_mask(_mm512_test_epi64_mask((__m512i)live, (__m512i)live),
                                                        pos, end);
    _mm512_storeu_si512(&l.position[i0], _mm512_mask_add_epi64(pos, reads, pos, _mm512_set1_epi64(1)));
    const __m512i address = _mm512_add_epi64(_mm512_loadu_si512(&l.data[i0]), _mm512_slli_epi64(pos, 2));
    source = (F)_mm512_mask_i64gather_ps(_mm256_setzero_ps(), reads, address, nullptr, 1);
  } else
#endif
  {
    static_assert(W == 4);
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
    source = (F)_mm256_mask_i64gather_ps(_mm_setzero_ps(), static_cast<const float*>(nullptr), address, mask, 1);
  }
  const F gained = source * load_lanes<F>(&l.voice_gain[i0]);
  // Broken decoded data (NaN, inf) must not poison the filter state.
  const I32 magnitude = (I32)gained & 0x7FFFFFFF;
  return (F)((I32)gained & (magnitude < 0x7F800000));
}

// Floats widened to doubles, lane by lane.
template <int W>
inline __attribute__((always_inline)) typename LaneTypes<W>::D widen(typename LaneTypes<W>::F f) {
#ifdef __AVX512F__
  if constexpr (W == 8) return (typename LaneTypes<W>::D)_mm512_cvtps_pd((__m256)f);
#endif
  return __builtin_convertvector(f, typename LaneTypes<W>::D);
}

// One group's filter state, held in registers over its steps.
template <int W>
struct LadderGroup {
  using D = typename LaneTypes<W>::D;
  using F = typename LaneTypes<W>::F;
  D s0, s1, s2, s3, px, p, k, feedback;
  F h0, h1, h2, h3;  // history, oldest first

  inline __attribute__((always_inline)) void load(const VoiceLanes& l, std::size_t i0) {
    s0 = load_lanes<D>(&l.s0[i0]);
    s1 = load_lanes<D>(&l.s1[i0]);
    s2 = load_lanes<D>(&l.s2[i0]);
    s3 = load_lanes<D>(&l.s3[i0]);
    px = load_lanes<D>(&l.px[i0]);
    p = load_lanes<D>(&l.p[i0]);
    k = load_lanes<D>(&l.k[i0]);
    feedback = load_lanes<D>(&l.feedback[i0]);
    h0 = load_lanes<F>(&l.history[0][i0]);
    h1 = load_lanes<F>(&l.history[1][i0]);
    h2 = load_lanes<F>(&l.history[2][i0]);
    h3 = load_lanes<F>(&l.history[3][i0]);
  }

  inline __attribute__((always_inline)) void store(VoiceLanes& l, std::size_t i0) const {
    store_lanes(&l.s0[i0], s0);
    store_lanes(&l.s1[i0], s1);
    store_lanes(&l.s2[i0], s2);
    store_lanes(&l.s3[i0], s3);
    store_lanes(&l.px[i0], px);
    store_lanes(&l.history[0][i0], h0);
    store_lanes(&l.history[1][i0], h1);
    store_lanes(&l.history[2][i0], h2);
    store_lanes(&l.history[3][i0], h3);
  }

  // One ladder step in the `live` lanes (ladder_step_scalar's operations)
  // on their gained source samples `input`, the history shift included.
  inline __attribute__((always_inline)) void step(VoiceLanes& l, std::size_t i0,
                                                  typename LaneTypes<W>::I live, F input) {
    using I = typename LaneTypes<W>::I;
    using I32 = typename LaneTypes<W>::I32;
    const D x_in = widen<W>(input);
    const D x = x_in - feedback * s3;
    const D n0 = (x + px) * p - s0 * k;
    const D n1 = (n0 + s0) * p - s1 * k;
    const D n2 = (n1 + s1) * p - s2 * k;
    // Idle lanes take tanh(0): their state must not send the group down
    // tanh's slow road.
    const D arg = (n2 + s2) * p - k * s3;
    const D n3 = ladder_math::tanh_lanes<D, I>(live ? arg : (D){});
    s0 = live ? n0 : s0;
    s1 = live ? n1 : s1;
    s2 = live ? n2 : s2;
    s3 = live ? n3 : s3;
    px = live ? x : px;
    const I32 shift = __builtin_convertvector(live, I32);
    h0 = shift ? h1 : h0;
    h1 = shift ? h2 : h1;
    h2 = shift ? h3 : h2;
    h3 = shift ? __builtin_convertvector(n3, F) : h3;
    store_lanes(&l.written[i0], load_lanes<I>(&l.written[i0]) - live);
  }
};

// The first source sample of voices i0 .. i0 + W - 1 that take a step this
// sample, read ahead of pass 2 into first_input: the read is then not part
// of the ladder's long chain of dependent operations.
template <int W>
inline __attribute__((always_inline)) void read_first_sources(VoiceLanes& l, std::size_t i0,
                                                              typename LaneTypes<W>::I steps) {
  store_lanes(&l.first_input[i0], read_sources<W>(l, i0, steps > 0));
}

// Pass 2 for the groups of W lanes from lane `first` (a multiple of W) to
// lane `end` (pending_steps holds each voice's steps, 0 in lanes without a
// voice, first_input the source of the first step). `busy` lists the groups
// (lane i0 / W) in which a voice needs more than one step.
template <int W>
inline __attribute__((always_inline)) void run_ladders(VoiceLanes& l, std::size_t first, std::size_t end,
                                                       const std::uint16_t* busy, std::size_t busy_count) {
  using I = typename LaneTypes<W>::I;
  using F = typename LaneTypes<W>::F;
  for (std::size_t i0 = first; i0 < end; i0 += W) {
    const I live = load_lanes<I>(&l.pending_steps[i0]) > 0;
    if (!ladder_math::any_lane(live)) continue;
    LadderGroup<W> g;
    g.load(l, i0);
    g.step(l, i0, live, load_lanes<F>(&l.first_input[i0]));
    g.store(l, i0);
  }
  // The further steps (ratios above 1, a grain's first sample), in lanes
  // even where only one voice of a group takes them: measured, that is
  // cheaper than voice by voice.
  for (std::size_t b = 0; b < busy_count; ++b) {
    const std::size_t i0 = std::size_t{busy[b]} * W;
    const I pending = load_lanes<I>(&l.pending_steps[i0]);
    LadderGroup<W> g;
    g.load(l, i0);
    for (std::int64_t step = 1;; ++step) {
      const I live = pending > step;
      if (!ladder_math::any_lane(live)) break;
      g.step(l, i0, live, read_sources<W>(l, i0, live));
    }
    g.store(l, i0);
  }
}

// Pass 1 for one voice; returns its ladder steps.
inline __attribute__((always_inline)) std::int64_t advance_voice(VoiceLanes& l, std::size_t i) {
  const std::uint64_t target = advance_read_position(l, i, l.frac[i]);
  l.frac32[i] = static_cast<float>(l.frac[i]);
  const std::uint64_t steps = target > l.written[i] ? target - l.written[i] : 0;
  l.pending_steps[i] = static_cast<std::int64_t>(steps);
  return l.pending_steps[i];
}

// The Catmull-Rom spline of Floats lanes, in tick_voice_scalar's order.
template <class F>
inline __attribute__((always_inline)) F catmull_rom_lanes(F ym1, F y0, F y1, F y2, F d) {
  return y0 + (0.5f * d) * ((y1 - ym1) + d * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) +
                                            d * (3.0f * (y0 - y1) + y2 - ym1)));
}

// Bit j set for each lane j of a comparison mask that is set.
template <class VI>
inline __attribute__((always_inline)) unsigned lane_bits(VI mask) {
#ifdef __AVX512F__
  if constexpr (sizeof(VI) == 64) {
    return _mm512_movepi64_mask((__m512i)mask);
  } else
#endif
  {
    static_assert(sizeof(VI) == 32);
    return static_cast<unsigned>(_mm256_movemask_pd((__m256d)mask));
  }
}

// tick_envelope_lane for voices i0 .. i0 + 2W - 1 into envelope_out: the
// segment test in lanes, the rare segment change voice by voice (for the
// voices whose bit is set in `lanes`), then the steps.
template <int W>
inline __attribute__((always_inline)) void tick_envelopes(VoiceLanes& l, std::size_t i0, unsigned lanes) {
  using D = typename LaneTypes<W>::D;
  using F = typename LaneTypes<2 * W>::F;
  const D time_lo = load_lanes<D>(&l.env_time[i0]), time_hi = load_lanes<D>(&l.env_time[i0 + W]);
  unsigned due = lane_bits(time_lo >= load_lanes<D>(&l.env_next_point_time[i0])) |
                 lane_bits(time_hi >= load_lanes<D>(&l.env_next_point_time[i0 + W])) << W;
  for (due &= lanes; due != 0; due &= due - 1) {
    next_envelope_segment_lane(l, i0 + static_cast<std::size_t>(__builtin_ctz(due)));
  }
  const F value = load_lanes<F>(&l.env_value[i0]);
  store_lanes(&l.envelope_out[i0], value);
  store_lanes(&l.env_value[i0], value + load_lanes<F>(&l.env_slope[i0]));
  store_lanes(&l.env_time[i0], time_lo + load_lanes<D>(&l.env_time_step[i0]));
  store_lanes(&l.env_time[i0 + W], time_hi + load_lanes<D>(&l.env_time_step[i0 + W]));
}

// age_voice for the lanes i0 .. i0 + W - 1 whose bit is set in `lanes` (W
// float lanes; the others' elapsed times move too, which no voice keeps).
template <class F>
inline __attribute__((always_inline)) void age_lanes(VoiceLanes& l, std::size_t i0, float period, unsigned lanes) {
  using I32 = typename LaneTypes<sizeof(F) / 4>::I32;
  const F elapsed = load_lanes<F>(&l.elapsed[i0]) + period;
  store_lanes(&l.elapsed[i0], elapsed);
  const I32 ended = elapsed > load_lanes<F>(&l.duration[i0]);
  unsigned bits = 0;
  // The lane read and the shift in separate statements: g++ 12 with
  // -fsanitize=shift,bounds evaluates j's saved copy on one path only when
  // both sit in one expression, and sets the wrong bits.
  for (std::size_t j = 0; j < sizeof(F) / 4; ++j) {
    const unsigned bit = ended[j] != 0 ? 1u : 0u;
    bits |= bit << j;
  }
  for (bits &= lanes; bits != 0; bits &= bits - 1) l.active[i0 + static_cast<std::size_t>(__builtin_ctz(bits))] = 0;
}

// Pass 3 for voices i0 .. i0 + lanes - 1, whose envelopes have been ticked
// into envelope_out.
template <class F>
inline __attribute__((always_inline)) void read_lanes(const VoiceLanes& l, std::size_t i0, float* out) {
  const F v = catmull_rom_lanes(load_lanes<F>(&l.history[0][i0]), load_lanes<F>(&l.history[1][i0]),
                                load_lanes<F>(&l.history[2][i0]), load_lanes<F>(&l.history[3][i0]),
                                load_lanes<F>(&l.frac32[i0]));
  store_lanes(&out[i0], v * load_lanes<F>(&l.envelope_out[i0]));
}

}  // namespace
}  // namespace morvane
