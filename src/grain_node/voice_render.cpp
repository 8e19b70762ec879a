#include "grain_node/voice_render.hpp"

namespace morvane {

void render_voices_avx2(VoiceLanes& lanes, std::size_t count, float* out);

namespace {

void render_voices_scalar(VoiceLanes& lanes, std::size_t count, float* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = tick_voice_scalar(lanes, i);
}

}  // namespace

std::vector<RenderKernel> available_render_kernels() {
  std::vector<RenderKernel> kernels;
  if (__builtin_cpu_supports("avx2")) kernels.push_back({&render_voices_avx2, "avx2"});
  kernels.push_back({&render_voices_scalar, "scalar"});
  return kernels;
}

RenderKernel best_render_kernel() {
  static const RenderKernel best = available_render_kernels().front();
  return best;
}

}  // namespace morvane
