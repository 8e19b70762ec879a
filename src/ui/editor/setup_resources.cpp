#include "ui/editor/setup_resources.hpp"

// The files are pulled in by the assembler; their symbols stay inside the library.
asm(R"(
    .section .rodata.morvane_editor_resources, "a"
    .balign 16
    .hidden morvane_editor_goodtimes_ttf_begin
    .hidden morvane_editor_goodtimes_ttf_end
morvane_editor_goodtimes_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/goodtimes.ttf" R"("
morvane_editor_goodtimes_ttf_end:
    .balign 16
    .hidden morvane_editor_neuropolitical_ttf_begin
    .hidden morvane_editor_neuropolitical_ttf_end
morvane_editor_neuropolitical_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/neuropolitical.ttf" R"("
morvane_editor_neuropolitical_ttf_end:
    .balign 16
    .hidden morvane_editor_roboto_ttf_begin
    .hidden morvane_editor_roboto_ttf_end
morvane_editor_roboto_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/roboto.ttf" R"("
morvane_editor_roboto_ttf_end:
    .balign 16
    .hidden morvane_editor_dejavu_sans_ttf_begin
    .hidden morvane_editor_dejavu_sans_ttf_end
morvane_editor_dejavu_sans_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/dejavu_sans.ttf" R"("
morvane_editor_dejavu_sans_ttf_end:
    .balign 16
    .hidden morvane_editor_dejavu_sans_mono_ttf_begin
    .hidden morvane_editor_dejavu_sans_mono_ttf_end
morvane_editor_dejavu_sans_mono_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/dejavu_sans_mono.ttf" R"("
morvane_editor_dejavu_sans_mono_ttf_end:
    .balign 16
    .hidden morvane_editor_fontaudio_ttf_begin
    .hidden morvane_editor_fontaudio_ttf_end
morvane_editor_fontaudio_ttf_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/fontaudio.ttf" R"("
morvane_editor_fontaudio_ttf_end:
    .balign 16
    .hidden morvane_editor_background_png_begin
    .hidden morvane_editor_background_png_end
morvane_editor_background_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/background.png" R"("
morvane_editor_background_png_end:
    .balign 16
    .hidden morvane_editor_settings_gear_png_begin
    .hidden morvane_editor_settings_gear_png_end
morvane_editor_settings_gear_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/settings_gear.png" R"("
morvane_editor_settings_gear_png_end:
    .balign 16
    .hidden morvane_editor_curve_1_png_begin
    .hidden morvane_editor_curve_1_png_end
morvane_editor_curve_1_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_1.png" R"("
morvane_editor_curve_1_png_end:
    .balign 16
    .hidden morvane_editor_curve_2_png_begin
    .hidden morvane_editor_curve_2_png_end
morvane_editor_curve_2_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_2.png" R"("
morvane_editor_curve_2_png_end:
    .balign 16
    .hidden morvane_editor_curve_3_png_begin
    .hidden morvane_editor_curve_3_png_end
morvane_editor_curve_3_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_3.png" R"("
morvane_editor_curve_3_png_end:
    .balign 16
    .hidden morvane_editor_curve_4_png_begin
    .hidden morvane_editor_curve_4_png_end
morvane_editor_curve_4_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_4.png" R"("
morvane_editor_curve_4_png_end:
    .balign 16
    .hidden morvane_editor_curve_5_png_begin
    .hidden morvane_editor_curve_5_png_end
morvane_editor_curve_5_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_5.png" R"("
morvane_editor_curve_5_png_end:
    .balign 16
    .hidden morvane_editor_curve_6_png_begin
    .hidden morvane_editor_curve_6_png_end
morvane_editor_curve_6_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_6.png" R"("
morvane_editor_curve_6_png_end:
    .balign 16
    .hidden morvane_editor_curve_7_png_begin
    .hidden morvane_editor_curve_7_png_end
morvane_editor_curve_7_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_7.png" R"("
morvane_editor_curve_7_png_end:
    .balign 16
    .hidden morvane_editor_curve_8_png_begin
    .hidden morvane_editor_curve_8_png_end
morvane_editor_curve_8_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_8.png" R"("
morvane_editor_curve_8_png_end:
    .balign 16
    .hidden morvane_editor_curve_9_png_begin
    .hidden morvane_editor_curve_9_png_end
morvane_editor_curve_9_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_9.png" R"("
morvane_editor_curve_9_png_end:
    .balign 16
    .hidden morvane_editor_curve_10_png_begin
    .hidden morvane_editor_curve_10_png_end
morvane_editor_curve_10_png_begin:
    .incbin ")" MORVANE_EDITOR_RESOURCE_DIR "/curve_10.png" R"("
morvane_editor_curve_10_png_end:
    .previous
)");

extern "C" const std::uint8_t morvane_editor_goodtimes_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_goodtimes_ttf_end[];
extern "C" const std::uint8_t morvane_editor_neuropolitical_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_neuropolitical_ttf_end[];
extern "C" const std::uint8_t morvane_editor_roboto_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_roboto_ttf_end[];
extern "C" const std::uint8_t morvane_editor_dejavu_sans_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_dejavu_sans_ttf_end[];
extern "C" const std::uint8_t morvane_editor_dejavu_sans_mono_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_dejavu_sans_mono_ttf_end[];
extern "C" const std::uint8_t morvane_editor_fontaudio_ttf_begin[];
extern "C" const std::uint8_t morvane_editor_fontaudio_ttf_end[];
extern "C" const std::uint8_t morvane_editor_background_png_begin[];
extern "C" const std::uint8_t morvane_editor_background_png_end[];
extern "C" const std::uint8_t morvane_editor_settings_gear_png_begin[];
extern "C" const std::uint8_t morvane_editor_settings_gear_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_1_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_1_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_2_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_2_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_3_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_3_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_4_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_4_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_5_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_5_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_6_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_6_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_7_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_7_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_8_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_8_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_9_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_9_png_end[];
extern "C" const std::uint8_t morvane_editor_curve_10_png_begin[];
extern "C" const std::uint8_t morvane_editor_curve_10_png_end[];

namespace morvane::ui::resources {

Bytes goodtimes_font() { return {morvane_editor_goodtimes_ttf_begin, morvane_editor_goodtimes_ttf_end}; }
Bytes neuropolitical_font() { return {morvane_editor_neuropolitical_ttf_begin, morvane_editor_neuropolitical_ttf_end}; }
Bytes roboto_font() { return {morvane_editor_roboto_ttf_begin, morvane_editor_roboto_ttf_end}; }
Bytes dejavu_sans_font() { return {morvane_editor_dejavu_sans_ttf_begin, morvane_editor_dejavu_sans_ttf_end}; }
Bytes dejavu_sans_mono_font() { return {morvane_editor_dejavu_sans_mono_ttf_begin, morvane_editor_dejavu_sans_mono_ttf_end}; }
Bytes fontaudio_font() { return {morvane_editor_fontaudio_ttf_begin, morvane_editor_fontaudio_ttf_end}; }
Bytes background_png() { return {morvane_editor_background_png_begin, morvane_editor_background_png_end}; }
Bytes settings_gear_png() { return {morvane_editor_settings_gear_png_begin, morvane_editor_settings_gear_png_end}; }

Bytes curve_png(int shape) {
  switch (shape) {
    case 1: return {morvane_editor_curve_1_png_begin, morvane_editor_curve_1_png_end};
    case 2: return {morvane_editor_curve_2_png_begin, morvane_editor_curve_2_png_end};
    case 3: return {morvane_editor_curve_3_png_begin, morvane_editor_curve_3_png_end};
    case 4: return {morvane_editor_curve_4_png_begin, morvane_editor_curve_4_png_end};
    case 5: return {morvane_editor_curve_5_png_begin, morvane_editor_curve_5_png_end};
    case 6: return {morvane_editor_curve_6_png_begin, morvane_editor_curve_6_png_end};
    case 7: return {morvane_editor_curve_7_png_begin, morvane_editor_curve_7_png_end};
    case 8: return {morvane_editor_curve_8_png_begin, morvane_editor_curve_8_png_end};
    case 9: return {morvane_editor_curve_9_png_begin, morvane_editor_curve_9_png_end};
    case 10: return {morvane_editor_curve_10_png_begin, morvane_editor_curve_10_png_end};
    default: return {};
  }
}

}  // namespace morvane::ui::resources
