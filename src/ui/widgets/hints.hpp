#pragma once
// Row titles and the hint texts shown while hints are on.
#include <string>
#include <string_view>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"

namespace morvane::ui {

// The title as shown: every space doubled.
std::string parameter_label_text(std::string_view title);
// The hint key of a row title: "<title> Range" while its range toggle is on.
std::string hint_key(std::string_view title, bool range_on);
// The hint text of a key (exact, case-sensitive); "Placeholder tooltip text"
// for any other key.
std::string_view tooltip_for(std::string_view key);

// Look of the titles and the hint tooltip.
inline constexpr float kTitleFontSize = 11.0f;
inline constexpr float kHintMargin = 10.0f;
inline constexpr Color32 kHintFill{235, 230, 220};
inline constexpr float kHintRounding = 3.0f;
inline constexpr float kHintMinWidth = 350.0f;
inline constexpr float kHintFontSize = 15.0f;
inline constexpr Color32 kHintText{0, 0, 0};

}  // namespace morvane::ui
