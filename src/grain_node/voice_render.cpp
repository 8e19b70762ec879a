/*
 * Chooses the signal-chain kernel at run time: available_render_kernels lists what this processor
 * supports, widest first, and best_render_kernel caches the first entry. The scalar kernel runs
 * tick_voice_scalar and then age_voice, lane by lane.
 */
#include "grain_node/voice_render.hpp"

namespace morvane {

void render_voices_avx512(VoiceLanes& lanes, std::size_t begin, std::size_t end, float* out, float period);
void render_voices_avx2(VoiceLanes& lanes, std::size_t begin, std::size_t end, float* out, float period);
void pan_sum_pairs_avx2(const float* out, const std::uint16_t* order, const float* gains, std::size_t count,
                        float* sum);

namespace {

void render_voices_scalar(VoiceLanes& lanes, std::size_t begin, std::size_t end, float* out, float period) {
  for (std::size_t i = begin; i < end; ++i) {
    out[i] = tick_voice_scalar(lanes, i);
    age_voice(lanes, i, period);
  }
}

// All four extensions are required, since the AVX-512 kernel is built for F, DQ, BW and VL
// together.
bool has_avx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

}  // namespace

std::vector<RenderKernel> available_render_kernels() {
  std::vector<RenderKernel> kernels;
  // The AVX-512 kernel sums stereo pans with the AVX2 code (a subset).
  if (has_avx512()) kernels.push_back({&render_voices_avx512, "avx512", &pan_sum_pairs_avx2});
  if (__builtin_cpu_supports("avx2")) kernels.push_back({&render_voices_avx2, "avx2", &pan_sum_pairs_avx2});
  // Pushed unconditionally, so the list is never empty; it has no pan_sum_pairs, which stays
  // nullptr.
  kernels.push_back({&render_voices_scalar, "scalar"});
  return kernels;
}

RenderKernel best_render_kernel() {
  // A function-local static: the processor is probed once, on the first call.
  static const RenderKernel best = available_render_kernels().front();
  return best;
}

float tick_voice(VoiceLanes& lanes, std::size_t i) { return tick_voice_scalar(lanes, i); }

}  // namespace morvane
