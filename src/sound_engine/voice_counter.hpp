#pragma once
// The number of voices in the engine's pool after each sample, stored by the
// audio thread without ordering constraints and shown by the editor.
#include <atomic>
#include <cstdint>
#include <memory>

namespace morvane {

using VoiceCounter = std::atomic<std::uint32_t>;
using VoiceCounterHandle = std::shared_ptr<VoiceCounter>;

}  // namespace morvane
