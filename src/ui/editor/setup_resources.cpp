/*
 * Embeds the editor's fonts and pictures in the binary at build time and hands them out as byte
 * ranges. The asm block places each file in one named section between a begin and an end symbol.
 * The extern "C" declarations name those symbols, and each accessor builds a Bytes from its pair.
 * curve_png maps a shape number to one of ten pictures.
 */
#include "ui/editor/setup_resources.hpp"

#include "utilities/general/embedded_file_asm.hpp"

// The files are pulled in by the assembler; their symbols stay inside the library.
asm(MORVANE_EMBED_SECTION("morvane_editor_resources")
    MORVANE_EMBED_FILE("morvane_editor_goodtimes_ttf", MORVANE_EDITOR_RESOURCE_DIR "/goodtimes.ttf")
    MORVANE_EMBED_FILE("morvane_editor_neuropolitical_ttf", MORVANE_EDITOR_RESOURCE_DIR "/neuropolitical.ttf")
    MORVANE_EMBED_FILE("morvane_editor_roboto_ttf", MORVANE_EDITOR_RESOURCE_DIR "/roboto.ttf")
    MORVANE_EMBED_FILE("morvane_editor_dejavu_sans_ttf", MORVANE_EDITOR_RESOURCE_DIR "/dejavu_sans.ttf")
    MORVANE_EMBED_FILE("morvane_editor_dejavu_sans_mono_ttf", MORVANE_EDITOR_RESOURCE_DIR "/dejavu_sans_mono.ttf")
    MORVANE_EMBED_FILE("morvane_editor_fontaudio_ttf", MORVANE_EDITOR_RESOURCE_DIR "/fontaudio.ttf")
    MORVANE_EMBED_FILE("morvane_editor_background_png", MORVANE_EDITOR_RESOURCE_DIR "/background.png")
    MORVANE_EMBED_FILE("morvane_editor_settings_gear_png", MORVANE_EDITOR_RESOURCE_DIR "/settings_gear.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_1_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_1.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_2_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_2.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_3_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_3.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_4_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_4.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_5_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_5.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_6_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_6.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_7_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_7.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_8_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_8.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_9_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_9.png")
    MORVANE_EMBED_FILE("morvane_editor_curve_10_png", MORVANE_EDITOR_RESOURCE_DIR "/curve_10.png")
    MORVANE_EMBED_END);

// Declared extern "C" so the names match the assembler's unmangled labels. Each _begin/_end pair
// is used as a half-open range over one file's bytes, so the end symbol is never read.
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

// The embedded bytes live in the loaded binary for as long as it stays loaded; no file is read at
// run time.
Bytes goodtimes_font() { return {morvane_editor_goodtimes_ttf_begin, morvane_editor_goodtimes_ttf_end}; }
Bytes neuropolitical_font() { return {morvane_editor_neuropolitical_ttf_begin, morvane_editor_neuropolitical_ttf_end}; }
// install_fonts builds one face from these bytes and uses it in both the proportional and the
// monospace families.
Bytes roboto_font() { return {morvane_editor_roboto_ttf_begin, morvane_editor_roboto_ttf_end}; }
// The proportional family's second face, after goodtimes_font, and given before
// neuropolitical_font and roboto_font.
Bytes dejavu_sans_font() { return {morvane_editor_dejavu_sans_ttf_begin, morvane_editor_dejavu_sans_ttf_end}; }
Bytes dejavu_sans_mono_font() { return {morvane_editor_dejavu_sans_mono_ttf_begin, morvane_editor_dejavu_sans_mono_ttf_end}; }
// The icon font, which install_fonts installs with the icon ranges only, not the text ranges.
Bytes fontaudio_font() { return {morvane_editor_fontaudio_ttf_begin, morvane_editor_fontaudio_ttf_end}; }
// When these bytes are empty or do not decode, load_background_image uses a 1 x 1 opaque black
// image instead.
Bytes background_png() { return {morvane_editor_background_png_begin, morvane_editor_background_png_end}; }
// When these bytes do not decode, load_settings_gear_image uses an image with no pixels.
Bytes settings_gear_png() { return {morvane_editor_settings_gear_png_begin, morvane_editor_settings_gear_png_end}; }

// load_curve_images asks for shapes 1 through kCurveCount. Any number outside 1 to 10 reaches the
// default, whose empty Bytes make decode_png return nullopt before stb_image runs, and the curve
// loader then logs "no picture".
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
