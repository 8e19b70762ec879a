/*
 * Derives the Max Voices readout: usage fraction, "active / max" text, and colour thresholds.
 */
#include "ui/parameter_panel/voice_count.hpp"

#include <fmt/format.h>

#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

VoiceCountDisplay voice_count_display(std::uint32_t active, std::int32_t max_voices) {
  VoiceCountDisplay d;
  // Max 0 gives usage 0 and avoids dividing by zero; 6 active of 8 gives 0.75, which is amber.
  d.usage = max_voices == 0 ? 0.0f : static_cast<float>(active) / static_cast<float>(max_voices);
  d.text = fmt::format("{} / {}", active, max_voices);
  if (d.usage >= 1.0f) d.colour = palette::alert_red;
  else if (d.usage >= 0.75f) d.colour = palette::accent;
  else d.colour = palette::light_text;
  return d;
}

}  // namespace morvane::ui
