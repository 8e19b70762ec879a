/*
 * Draws buttons by claiming a rectangle (from layout or given), asking the frame for interaction,
 * then painting from the response's hover and press state. When the response is not visible
 * painting is skipped but the response still comes back. The range lock derives its square from
 * the slider rectangle and writes the flipped value through the GestureTracker.
 */
#include "ui/widgets/buttons.hpp"

#include <algorithm>

#include "ui/toolkit/palette.hpp"

namespace morvane::ui {

namespace {
constexpr FontId kButtonFont{12.0f, FontFamily::Monospace};
}

RichText text_label(std::string_view text) { return {std::string(text), {13.0f, FontFamily::Monospace}, {}}; }

Response add_label(Ui& ui, const RichText& text) {
  return ui.label(text.text, text.font, text.colour.value_or(ui.text_colour()));
}

Response painted_button(Ui& ui, std::string_view label, float width, float height, bool enabled) {
  enabled = enabled && ui.enabled();
  const Rect rect = ui.allocate_rect(Point(width, height));
  // An auto id is taken even when disabled, so enabling a button does not shift later ids.
  Response r = ui.frame().interact(rect, ui.next_auto_id(), enabled ? Sense::Click : Sense::Hover, enabled);
  if (!r.visible) return r;
  const bool held = enabled && r.pointer_down_on;
  const bool hovered = enabled && r.hovered;
  Rect box = rect;
  // Only the painted box drops a point while held; the sensed rectangle stays put.
  if (held) box.translate(Point(0.0f, 1.0f));
  // Disabled and idle share a fill; only the text colour tells them apart.
  const Color32 fill = !enabled ? Color32::rgb(36, 36, 40)
                       : held   ? Color32::rgb(28, 28, 31)
                       : hovered ? Color32::rgb(50, 50, 55)
                                 : Color32::rgb(36, 36, 40);
  const Stroke outline{1.0f, hovered ? Color32::premultiplied(117, 121, 129, 200)
                                     : Color32::premultiplied(28, 30, 33, 110)};
  const Painter painter = ui.painter();
  painter.rect_filled(box, 3.0f, fill);
  painter.rect_stroke(box, 3.0f, outline);
  painter.text_centred(box.centre(), label, kButtonFont, enabled ? palette::light_text : palette::dim_text);
  return r;
}

std::optional<std::size_t> button_row(Ui& ui, std::span<const std::string_view> labels, float button_width) {
  std::optional<std::size_t> clicked;
  // With no labels no row is created and nothing is allocated.
  if (labels.empty()) return clicked;
  ui.horizontal([&](Ui& row) {
    // Changes only the row's copy of the style; the 20-point gaps are added by hand.
    row.style().item_spacing.x = 0.0f;
    const float n = static_cast<float>(labels.size());
    const float total = n * button_width + (n - 1.0f) * 20.0f;
    // Example: 3 buttons of 80 give total 280; with 400 available the row starts 60 in. A narrower
    // row clamps this to 0 and the buttons run past the right edge.
    row.add_space(std::max(0.0f, (row.available_width() - total) / 2.0f));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i > 0) row.add_space(20.0f);
      // If several report a click, the last index wins.
      if (painted_button(row, labels[i], button_width, 30.0f, true).clicked) clicked = i;
    }
  });
  return clicked;
}

Response toggle_button(Ui& ui, std::string_view id_text, bool on, std::optional<std::string_view> label,
                       const Rect& rect) {
  // Two toggles with the same id_text in one region share an id.
  Response r = ui.interact(rect, ui.make_id(id_text), Sense::Click);
  if (!r.visible) return r;
  const Painter painter = ui.painter();
  painter.rect_filled(rect, 3.0f, on ? Color32::premultiplied(218, 169, 94, 240) : palette::dark_fill);
  const Color32 outline = on ? (r.hovered ? Color32::rgb(180, 175, 165) : Color32::premultiplied(218, 169, 94, 240))
                             : (r.hovered ? Color32::rgb(165, 158, 145) : Color32::rgb(195, 188, 175));
  painter.rect_stroke(rect, 3.0f, {1.0f, outline});
  if (label)
    painter.text_centred(rect.centre(), *label, {12.0f, FontFamily::Proportional},
                         on ? Color32::rgb(0, 0, 0) : Color32::rgb(150, 155, 165));
  return r;
}

Response range_lock_toggle(Ui& ui, std::string_view id_text, Param<framework::BoolParameter> toggle,
                           GestureTracker& setter, const Rect& slider_rect) {
  // A 21-point square centred on the slider: slider y 100..120 gives top 99.5, bottom 120.5; x
  // runs from min.x - 26 to min.x - 5.
  const float top = (slider_rect.min.y + slider_rect.max.y) / 2.0f - 10.5f;
  const Rect rect(Point(slider_rect.min.x - 26.0f, top), Point(slider_rect.min.x - 5.0f, top + 21.0f));
  const bool on = toggle.param.value();
  Response r = toggle_button(ui, id_text, on, std::nullopt, rect);
  // The value is read before the click, so the setter receives its opposite as 0 or 1.
  if (r.clicked) setter.change(toggle.id, on ? 0.0f : 1.0f);
  return r;
}

}  // namespace morvane::ui
