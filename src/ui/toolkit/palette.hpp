/*
 * Named colours for the editor's widgets, grouped by what they are for: text, the accent and its
 * hover, field fill, outlines, alerts, selection and dimmed text. The last two carry an alpha and
 * are given premultiplied; the rest come through rgb.
 */
#pragma once
// The colours that recur across the editor, by what they are for.
#include "ui/toolkit/colour.hpp"

namespace morvane::ui::palette {

inline constexpr Color32 light_text = Color32::rgb(250, 248, 242);
inline constexpr Color32 accent = Color32::rgb(232, 180, 100);
inline constexpr Color32 accent_hovered = Color32::rgb(245, 200, 130);
inline constexpr Color32 dark_fill = Color32::rgb(28, 28, 31);
inline constexpr Color32 outline = Color32::rgb(65, 70, 78);
inline constexpr Color32 outline_active = Color32::rgb(150, 155, 165);
inline constexpr Color32 alert_red = Color32::rgb(255, 60, 60);
inline constexpr Color32 field_selection = Color32::premultiplied(74, 96, 115, 200);
inline constexpr Color32 dim_text = Color32::premultiplied(107, 106, 104, 110);

}  // namespace morvane::ui::palette
