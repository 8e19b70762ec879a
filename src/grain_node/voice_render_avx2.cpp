// The four-lane kernel, built for AVX2 and run only where the processor has
// it (chosen at run time). No FMA: contraction would change the bits.
//
// Every header with inline or template code is included before the target
// switch, so no function with external linkage is ever compiled for AVX2
// here and picked by the linker for code that runs on every processor.
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grain_node/ladder_tanh.hpp"
#include "grain_node/voice_pool.hpp"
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
