// The two-lane kernel: SSE2, part of the x86-64 baseline.
#include "grain_node/voice_render_lanes.hpp"

namespace morvane {

void render_voices_sse2(VoiceLanes& lanes, std::size_t count, float* out) {
  render_all<2>(lanes, count, out);
}

}  // namespace morvane
