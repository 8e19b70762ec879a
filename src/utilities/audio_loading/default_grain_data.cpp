#include "utilities/audio_loading/default_grain_data.hpp"

#include "utilities/general/embedded_file_asm.hpp"

// The file is pulled in by the assembler; its symbols stay inside the library.
asm(MORVANE_EMBED_SECTION("morvane_default_grain")
    MORVANE_EMBED_FILE("morvane_default_grain", MORVANE_DEFAULT_GRAIN_WAV)
    MORVANE_EMBED_END);

extern "C" const std::uint8_t morvane_default_grain_begin[];
extern "C" const std::uint8_t morvane_default_grain_end[];

namespace morvane {

std::span<const std::uint8_t> default_grain_wav() {
  return {morvane_default_grain_begin, morvane_default_grain_end};
}

}  // namespace morvane
