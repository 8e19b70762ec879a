#include "utilities/audio_loading/default_grain_data.hpp"

// The file is pulled in by the assembler; its symbols stay inside the library.
asm(R"(
    .section .rodata.morvane_default_grain, "a"
    .balign 16
    .hidden morvane_default_grain_begin
    .hidden morvane_default_grain_end
morvane_default_grain_begin:
    .incbin ")" MORVANE_DEFAULT_GRAIN_WAV R"("
morvane_default_grain_end:
    .previous
)");

extern "C" const std::uint8_t morvane_default_grain_begin[];
extern "C" const std::uint8_t morvane_default_grain_end[];

namespace morvane {

std::span<const std::uint8_t> default_grain_wav() {
  return {morvane_default_grain_begin, morvane_default_grain_end};
}

}  // namespace morvane
