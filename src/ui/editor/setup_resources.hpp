#pragma once
// The editor's fonts and pictures, made at build time (resources/editor)
// and built into the library.
#include <cstdint>
#include <span>

namespace morvane::ui::resources {

using Bytes = std::span<const std::uint8_t>;

Bytes goodtimes_font();       // Ferrite Core, TrueType outlines
Bytes neuropolitical_font();  // Jura, TrueType outlines
Bytes roboto_font();
Bytes dejavu_sans_font();
Bytes dejavu_sans_mono_font();
Bytes fontaudio_font();  // the quantization row's icons at their code points
Bytes background_png();  // 1680 x 1400 RGB
Bytes settings_gear_png();
Bytes curve_png(int shape);  // 1..10; empty otherwise

}  // namespace morvane::ui::resources
