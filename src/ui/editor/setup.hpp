#pragma once
// Fonts, text styles and pictures of the editor. Log target:
// morvane::ui::editor::setup.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/toolkit/rgba_image.hpp"
#include "ui/toolkit/toolkit_state.hpp"
#include "ui/widgets/curves.hpp"

namespace morvane::ui {


std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> png);

// The embedded background picture, decoded once per process; 1 x 1 opaque
// black when it does not decode.
const RgbaImage& load_background_image();

// The embedded settings gear, decoded once per process; no pixels when it
// does not decode.
const RgbaImage& load_settings_gear_image();
// The ten embedded curve icons, decoded once per process; a picture that
// does not decode is absent (logged once).
const CurveImages& load_curve_images();

// Every size the editor draws text at, per family.
inline constexpr float kProportionalSizes[] = {11.0f, 12.0f, 13.0f, 14.0f, 16.0f, 20.0f};
inline constexpr float kMonospaceSizes[] = {11.0f, 12.0f, 13.0f, 14.0f, 15.0f};
inline constexpr float kIconSizes[] = {20.0f};

// The families "GoodTimes" (first), the default DejaVu Sans, "Neuropolitical"
// and "Roboto" (proportional); "Roboto" then DejaVu Sans Mono (monospace);
// "fontaudio" alone (icons), into the current drawing context. Only while no frame runs: the atlas is locked
// during a frame. Runs once per drawing context; later calls return at once.
void install_fonts(ToolkitState& toolkit);
// Body and Button 13 proportional, Heading 20, Monospace 12 monospace;
// tooltips after 0.1 s; no popup shadow; all text (250, 248, 242).
void install_text_styles(Style& style);

}  // namespace morvane::ui
