#include "grain_node/voice_render.hpp"

namespace morvane {

void render_voices(VoiceLanes& lanes, std::size_t count, float* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = tick_voice_scalar(lanes, i);
}

const char* render_kernel_name() { return "scalar"; }

}  // namespace morvane
