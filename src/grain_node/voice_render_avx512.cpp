// The eight-lane kernel, built for AVX-512 F, DQ, BW and VL (CMake sets the
// flags for this file alone) and run only where the processor has all four
// (chosen at run time): the ladder and its tanh in eight double lanes, the
// read positions in eight, envelopes and interpolation in sixteen float
// lanes. No FMA: contraction would change the bits.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 headers start some intrinsics from an undefined vector
// and then warn about it (GCC bug 105593).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "grain_node/voice_render_lanes.hpp"

namespace morvane {
namespace {

typedef float Floats16 __attribute__((vector_size(64)));

// Bit j set for each lane i0 + j of a group of `width` lanes that lies in
// [begin, end).
inline unsigned lanes_in(std::size_t i0, std::size_t width, std::size_t begin, std::size_t end) {
  unsigned bits = 0;
  for (std::size_t j = 0; j < width; ++j) bits |= (i0 + j >= begin && i0 + j < end ? 1u : 0u) << j;
  return bits;
}

// Pass 1 for voices i0 .. i0 + 7 of which `lanes` are in use. The read
// positions must lie in [1, 2^62), where truncation is the floor (as in
// filtered_target); returns false, having changed nothing, where one does
// not. Sets `busy` where a voice needs more than one step.
inline __attribute__((always_inline)) bool advance_8(VoiceLanes& l, std::size_t i0, __mmask8 lanes, bool& busy) {
  const __m256 ratio = _mm256_max_ps(_mm256_load_ps(&l.rate_ratio[i0]), _mm256_setzero_ps());  // NaN gives 0
  const __m512d rp = _mm512_add_pd(_mm512_load_pd(&l.read_position[i0]), _mm512_cvtps_pd(ratio));
  const __mmask8 in_range = _mm512_cmp_pd_mask(rp, _mm512_set1_pd(1.0), _CMP_GE_OQ) &
                            _mm512_cmp_pd_mask(rp, _mm512_set1_pd(0x1.0p62), _CMP_LT_OQ);
  if ((in_range & lanes) != lanes) return false;
  _mm512_mask_store_pd(&l.read_position[i0], lanes, rp);
  // No software prefetch of the source frames here: measured, it cost more
  // than the misses it saves.
  const __m512i whole = _mm512_cvttpd_epi64(rp);
  const __m512d frac = _mm512_sub_pd(rp, _mm512_cvtepi64_pd(whole));
  _mm512_store_pd(&l.frac[i0], frac);
  _mm256_store_ps(&l.frac32[i0], _mm512_cvtpd_ps(frac));
  const __m512i target = _mm512_add_epi64(whole, _mm512_set1_epi64(3));
  const __m512i written = _mm512_load_si512(&l.written[i0]);
  const __mmask8 behind = _mm512_mask_cmpgt_epu64_mask(lanes, target, written);
  const __m512i steps = _mm512_maskz_sub_epi64(behind, target, written);
  _mm512_store_si512(&l.pending_steps[i0], steps);
  read_first_sources<8>(l, i0, (LaneTypes<8>::I)steps);
  busy = _mm512_cmpgt_epi64_mask(steps, _mm512_set1_epi64(1)) != 0;
  return true;
}

// Pass 1 over lanes begin .. end - 1, in groups of eight from lane `first`;
// lists the groups with further steps and returns how many. Other lanes of
// the groups get no steps.
std::size_t advance_all(VoiceLanes& l, std::size_t first, std::size_t begin, std::size_t end) {
  std::size_t busy_count = 0;
  for (std::size_t i0 = first; i0 < end; i0 += 8) {
    bool busy = false;
    const unsigned lanes = lanes_in(i0, 8, begin, end);
    if (!advance_8(l, i0, static_cast<__mmask8>(lanes), busy)) {
      for (std::size_t j = 0; j < 8; ++j) {
        const std::size_t i = i0 + j;
        l.pending_steps[i] = (lanes >> j) & 1 ? advance_voice(l, i) : 0;
        busy |= l.pending_steps[i] > 1;
      }
      read_first_sources<8>(l, i0, load_lanes<LaneTypes<8>::I>(&l.pending_steps[i0]));
    }
    l.busy_groups[busy_count] = static_cast<std::uint16_t>(i0 / 8);
    busy_count += busy ? 1 : 0;
  }
  return busy_count;
}

// Pass 3 and the ageing, sixteen lanes at a time from lane `first`; lanes
// outside [begin, end) compute values nobody reads.
void read_all(VoiceLanes& l, std::size_t first, std::size_t begin, std::size_t end, float* out, float period) {
  for (std::size_t i0 = first; i0 < end; i0 += 16) {
    const unsigned lanes = lanes_in(i0, 16, begin, end);
    tick_envelopes<8>(l, i0, lanes);
    read_lanes<Floats16>(l, i0, out);
    age_lanes<Floats16>(l, i0, period, lanes);
  }
}

}  // namespace

void render_voices_avx512(VoiceLanes& l, std::size_t begin, std::size_t end, float* out, float period) {
  if (begin >= end) return;
  const std::size_t first = begin / 16 * 16;
  const std::size_t busy = advance_all(l, first, begin, end);
  run_ladders<8>(l, first, end, l.busy_groups, busy);
  read_all(l, first, begin, end, out, period);
}

}  // namespace morvane
