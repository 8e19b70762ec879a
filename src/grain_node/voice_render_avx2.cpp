// The four-lane kernel, built for AVX2 and run only where the processor has
// it. No FMA: contraction would change the bits.
#include "grain_node/voice_render.hpp"

#pragma GCC push_options
#pragma GCC target("avx2")
#include "grain_node/voice_render_lanes.hpp"

namespace morvane {

void render_voices_avx2(VoiceLanes& lanes, std::size_t count, float* out) {
  render_all<4>(lanes, count, out);
}

}  // namespace morvane
#pragma GCC pop_options
