/*
 * Lays out, senses and paints one button from the style's widget visuals, letting
 * `StandardButtonLook` override fill, rounding, font, text colour and size. Without an exact size,
 * the width is the text plus horizontal padding, and the height is the text plus vertical padding
 * but never less than the interact height.
 */
#include "ui/widgets/standard_button.hpp"

#include <algorithm>

#include "ui/toolkit/painter.hpp"

namespace morvane::ui {

Response standard_button(Ui& ui, std::string_view label, const StandardButtonLook& look) {
  const Style& style = ui.style();
  const FontId font = look.font.value_or(style.font(TextStyle::Button));
  const Point text = text_size(ui.frame().fonts(), label, font);
  const Point size = look.exact_size.value_or(
      Point(text.x + 2.0f * style.button_padding.x,
             std::max(style.interact_height, text.y + 2.0f * style.button_padding.y)));
  const bool enabled = ui.enabled();
  const Rect rect = ui.allocate_rect(size);
  // A disabled button senses only hover and is passed as not enabled, so it cannot report a click.
  Response r = ui.frame().interact(rect, ui.next_auto_id(), enabled ? Sense::Click : Sense::Hover, enabled);
  // The rect is already allocated, so the layout is the same whether or not the button is painted.
  if (!r.visible) return r;
  const Visuals& v = style.visuals;
  // Precedence is disabled, then pressed, then hovered, then idle.
  const WidgetVisuals& state = !enabled             ? v.noninteractive
                               : r.pointer_down_on ? v.active
                               : r.hovered         ? v.hovered
                                                   : v.inactive;
  Rect box = rect;
  // The state's expansion can grow the painted box beyond the allocated rect.
  box.expand(state.expansion);
  const float rounding = look.rounding.value_or(state.rounding);
  const Painter painter = ui.painter();
  painter.rect_filled(box, rounding, look.fill.value_or(state.bg_fill));
  painter.rect_stroke(box, rounding, state.bg_stroke);
  const Color32 text_colour = enabled ? look.text.value_or(ui.text_colour()) : v.disabled_text;
  // An empty label paints only the box.
  if (!label.empty()) painter.text_centred(box.centre(), label, font, text_colour);
  return r;
}

}  // namespace morvane::ui
