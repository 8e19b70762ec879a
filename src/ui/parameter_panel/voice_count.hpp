#pragma once
// The Max Voices row: how full the voice pool is, and the colour of its
// "active / max" text.
#include <cstdint>
#include <string>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

struct VoiceCountDisplay {
  float usage = 0.0f;  // active / max; 0 when max is 0 (handed to the knob)
  std::string text;    // "{active} / {max}"
  Color32 colour;       // red from full, amber from three quarters, else light
};
VoiceCountDisplay voice_count_display(std::uint32_t active, std::int32_t max_voices);

inline constexpr float kVoiceCountFontSize = 14.0f;

}  // namespace morvane::ui
