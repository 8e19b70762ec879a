// The four-lane kernel, built for AVX2 (CMake sets the flags for this file
// alone) and run only where the processor has it (chosen at run time). No
// FMA: contraction would change the bits.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "grain_node/voice_render_lanes.hpp"

namespace morvane {
namespace {

typedef float Floats8 __attribute__((vector_size(32)));

// Adds the two channels' products of the voices at places i .. i + 3 of
// the pool (outputs out[order[i..]], gains[2i..]) to lanes 0 and 1 of `sum`,
// voice after voice (the other lanes collect what nobody reads).
inline __attribute__((always_inline)) __m128 add_pairs_4(__m128 sum, const float* out, const std::uint16_t* order,
                                                         const float* gains, std::size_t i) {
  const __m128i lanes = _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(order + i)));
  const __m256 s = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_i32gather_ps(out, lanes, 4)),
                                            _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  const __m256 product = _mm256_mul_ps(s, _mm256_loadu_ps(gains + 2 * i));
  const __m128 lo = _mm256_castps256_ps128(product);
  const __m128 hi = _mm256_extractf128_ps(product, 1);
  sum = _mm_add_ps(sum, lo);
  sum = _mm_add_ps(sum, _mm_movehl_ps(lo, lo));
  sum = _mm_add_ps(sum, hi);
  return _mm_add_ps(sum, _mm_movehl_ps(hi, hi));
}

// Pass 3 and the ageing over lanes begin .. end - 1, whole groups of eight
// in lanes (the scalar operations in the scalar order), the rest voice by
// voice.
void read_voices_8(VoiceLanes& l, std::size_t begin, std::size_t end, float* out, float period) {
  const auto one = [&](std::size_t i) {
    out[i] = read_voice(l, i, l.frac[i]);
    age_voice(l, i, period);
  };
  std::size_t i = begin;
  for (; i < end && i % 8 != 0; ++i) one(i);
  for (; i + 8 <= end; i += 8) {
    tick_envelopes<4>(l, i, 0xFFu);
    read_lanes<Floats8>(l, i, out);
    age_lanes<Floats8>(l, i, period, 0xFFu);
  }
  for (; i < end; ++i) one(i);
}

// prefetch_source for voices i0 .. i0 + 3, the addresses in lanes.
inline __attribute__((always_inline)) void prefetch_sources_4(const VoiceLanes& l, std::size_t i0) {
  const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.data[i0]));
  const __m256i pos = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.position[i0]));
  const __m256i ahead = _mm256_add_epi64(base, _mm256_slli_epi64(_mm256_add_epi64(pos, _mm256_set1_epi64x(64)), 2));
  alignas(32) std::uintptr_t at[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), ahead);
  __builtin_prefetch(reinterpret_cast<const void*>(at[0]));
  __builtin_prefetch(reinterpret_cast<const void*>(at[1]));
  __builtin_prefetch(reinterpret_cast<const void*>(at[2]));
  __builtin_prefetch(reinterpret_cast<const void*>(at[3]));
}

// Pass 1 over four lanes at a time from lane i0 (a multiple of 4) while
// every read position stays below 2^31 (hours of playing at the highest
// ratio); returns the lane where it stopped, the rest go voice by voice. The
// truncation is the floor here, as in filtered_target.
std::size_t advance_voices_4(VoiceLanes& l, std::size_t i0, std::size_t end) {
  const __m256d limit = _mm256_set1_pd(2147483647.0);
  for (; i0 + 4 <= end; i0 += 4) {
    const __m128 ratio = _mm_max_ps(_mm_loadu_ps(&l.rate_ratio[i0]), _mm_setzero_ps());  // NaN gives 0
    const __m256d rp = _mm256_add_pd(_mm256_loadu_pd(&l.read_position[i0]), _mm256_cvtps_pd(ratio));
    if (_mm256_movemask_pd(_mm256_cmp_pd(rp, limit, _CMP_LT_OQ)) != 0xF) break;
    _mm256_storeu_pd(&l.read_position[i0], rp);
    prefetch_sources_4(l, i0);
    const __m128i whole32 = _mm256_cvttpd_epi32(rp);
    const __m256d frac = _mm256_sub_pd(rp, _mm256_cvtepi32_pd(whole32));
    _mm256_storeu_pd(&l.frac[i0], frac);
    _mm_storeu_ps(&l.frac32[i0], _mm256_cvtpd_ps(frac));
    const __m256i whole = _mm256_cvtepi32_epi64(whole32);
    const __m256i target = _mm256_add_epi64(whole, _mm256_set1_epi64x(3));
    const __m256i written = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.written[i0]));
    const __m256i behind = _mm256_cmpgt_epi64(target, written);
    const __m256i steps = _mm256_and_si256(behind, _mm256_sub_epi64(target, written));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&l.pending_steps[i0]), steps);
  }
  return i0;
}

void render_all(VoiceLanes& l, std::size_t begin, std::size_t end, float* out, float period) {
  if (begin >= end) return;
  const std::size_t first = begin / 4 * 4;
  // Lanes of the first and last groups without a voice take no step.
  for (std::size_t i = first; i < begin; ++i) l.pending_steps[i] = 0;
  for (std::size_t i = end; i % 4 != 0; ++i) l.pending_steps[i] = 0;
  std::size_t i = begin;
  for (; i < end && i % 4 != 0; ++i) advance_voice(l, i);
  for (i = advance_voices_4(l, i, end); i < end; ++i) advance_voice(l, i);
  // The first sources, and the groups of four in which a voice needs more
  // than one step.
  std::size_t busy = 0;
  for (std::size_t i0 = first; i0 < end; i0 += 4) {
    const __m256i steps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&l.pending_steps[i0]));
    read_first_sources<4>(l, i0, (LaneTypes<4>::I)steps);
    l.busy_groups[busy] = static_cast<std::uint16_t>(i0 / 4);
    busy += _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(steps, _mm256_set1_epi64x(1)))) != 0;
  }
  run_ladders<4>(l, first, end, l.busy_groups, busy);
  read_voices_8(l, begin, end, out, period);
}

}  // namespace

void render_voices_avx2(VoiceLanes& lanes, std::size_t begin, std::size_t end, float* out, float period) {
  render_all(lanes, begin, end, out, period);
}

// The two channels' sums over the voices, each in pool order, four voices'
// products at a time, the outputs read in place. (Overlapping them with pass
// 3 was tried: slower.)
void pan_sum_pairs_avx2(const float* out, const std::uint16_t* order, const float* gains, std::size_t count,
                        float* sum) {
  // Two floats moved as one 64-bit integer: a double load of float storage
  // would break the aliasing rules.
  __m128 acc = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sum)));
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) acc = add_pairs_4(acc, out, order, gains, i);
  for (; i < count; ++i) {
    const __m128 g = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(gains + 2 * i)));
    acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(out[order[i]]), g));
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(sum), _mm_castps_si128(acc));
}

}  // namespace morvane
