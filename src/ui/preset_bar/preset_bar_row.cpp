/*
 * Draws the preset bar's row and its two popups with the toolkit and passes every click to the
 * PresetBar logic. draw_preset_bar first tells the bar which popup the toolkit has open, then lays
 * out the arrows, the name field, Save, the more button and the hints switch, with each popup
 * hanging below its button. The popup bodies ask the bar for their rows each frame and draw each
 * through popup_item, which shortens the text through the bar's cache, measured in the same font
 * it is painted in; row_item hands a clicked row on to PresetBar::click.
 */
#include "ui/preset_bar/preset_bar_row.hpp"

#include <algorithm>
#include <array>

#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/scroll_area.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/widgets/toggles.hpp"

namespace morvane::ui {
namespace {

// Every text of the bar is both painted and measured for shortening in this font, so a shortened
// text fits what is painted.
constexpr FontId kBarFont{13.0f, FontFamily::Monospace};
constexpr Color32 kHoverFill = Color32::rgb(50, 50, 55);
constexpr Color32 kIdleFill = Color32::rgb(36, 36, 40);
constexpr Color32 kOutlineHovered = Color32::premultiplied(117, 121, 129, 200);
constexpr Color32 kOutline = Color32::premultiplied(28, 30, 33, 110);

// The popups' outline is the same faint stroke as an idle arrow button's.
FrameStyle popup_look() { return {{6.0f, 6.0f}, palette::dark_fill, 3.0f, {1.0f, kOutline}}; }

void hover_text(Ui& ui, const Response& r, std::string_view text) {
  tooltip_on_hover(ui, r, popup_frame(ui.style()), [&](Ui& tip) { add_label(tip, text_label(text)); });
}

// The cache key is text and width, so the same name at two widths is shortened and stored twice.
const std::string& shortened(Ui& ui, PresetBar& bar, std::string_view text, float width) {
  const FontTable& fonts = ui.frame().fonts();
  return bar.shorten(text, width, [&fonts](std::string_view t) { return text_size(fonts, t, kBarFont).x; });
}

// Text with its left edge at `left`, centred vertically on `rect`.
void text_at_left(const Painter& painter, const FontTable& fonts, const Rect& rect, float left,
                  std::string_view text, Color32 colour) {
  // Centring uses the laid-out text's own height, so any text sits in the middle of rect.
  const float height = text_size(fonts, text, kBarFont).y;
  painter.text(Point(left, rect.centre().y - height / 2.0f), text, kBarFont, colour);
}

// The triangle spans 8 to 18 points from the field's right edge and 4 points above and below its
// centre.
void down_triangle(const Painter& painter, const Rect& field) {
  const float cy = field.centre().y;
  const std::array<Point, 3> points = {Point(field.max.x - 18.0f, cy - 4.0f), Point(field.max.x - 8.0f, cy - 4.0f),
                                        Point(field.max.x - 13.0f, cy + 4.0f)};
  painter.convex_polygon(points, palette::light_text, Stroke{});
}

Response name_field(Ui& ui, PresetBar& bar) {
  const Response r = ui.allocate_exact_size(Point(preset_name_field_width, 32.0f), Sense::Click);
  // An invisible field is still allocated, so the layout and its response stay the same; only the
  // painting is skipped.
  if (!r.visible) return r;
  const Painter painter = ui.painter();
  painter.rect_filled(r.rect, 3.0f, r.hovered ? kHoverFill : palette::dark_fill);
  // Cut to 222 points and starting 10 points in, the name ends at 232, clear of the triangle,
  // which begins at 260 - 18 = 242.
  const std::string& text = shortened(ui, bar, bar.name_text(), preset_name_text_width);
  text_at_left(painter, ui.frame().fonts(), r.rect, r.rect.min.x + 10.0f, text, palette::light_text);
  down_triangle(painter, r.rect);
  return r;
}

void separator(Ui& ui, float spacing) {
  const Rect rect = ui.allocate_rect(Point(ui.available_width(), spacing));
  const float y = rect.centre().y;
  ui.painter().line_segment(Point(rect.min.x, y), Point(rect.max.x, y), ui.style().visuals.noninteractive.bg_stroke);
}

// Acts on a clicked row of either popup.
void row_item(Ui& ui, PresetBar& bar, const PresetRow& row) {
  // popup_item has already asked the toolkit to close the popup when an enabled row was clicked;
  // the row then goes on to the bar.
  const Response r = popup_item(ui, bar, row.text, row.selected, row.enabled);
  if (!row.hover.empty()) hover_text(ui, r, row.hover);
  // The bar also ignores disabled rows and a click on the selected preset, so this call may do
  // nothing.
  if (r.clicked) bar.click(row);
}

void preset_list_popup(Ui& ui, PresetBar& bar) {
  ui.set_width(preset_list_width - 12.0f);
  const PresetListView view = bar.preset_list();
  for (const PresetRow& row : view.top) row_item(ui, bar, row);
  separator(ui, 6.0f);
  // With no preset files the dim label replaces the scroll area and nothing is drawn below it.
  if (view.presets.empty()) {
    ui.label(no_presets_text, kBarFont, palette::dim_text);
    return;
  }
  const float n = static_cast<float>(view.presets.size());
  // Rows plus the gaps between them, e.g. 10 rows with 4 point spacing give 10 * 22 + 9 * 4 = 256
  // points.
  const float height = n * popup_row_height + (n - 1.0f) * ui.style().item_spacing.y;
  // Within the room the popup has on its side of the name field.
  const float room = std::max(popup_row_height, ui.available_height());
  // The visible height is at most 300 points and never less than one row, even when less room is
  // left; longer lists scroll.
  scroll_area(ui, "preset_files", std::min(300.0f, room), height, [&](Ui& list) {
    for (const PresetRow& row : view.presets) row_item(list, bar, row);
  });
}

void preset_more_menu(Ui& ui, PresetBar& bar) {
  ui.set_width(preset_more_menu_width - 12.0f);
  // The rows are rebuilt every frame, so Revert Save's enabled state follows the backup cache as
  // it is refreshed.
  for (const PresetRow& row : bar.more_menu()) row_item(ui, bar, row);
}

}  // namespace

// Fixed strings give both popups the same ids on every frame, so draw_preset_bar can ask the
// toolkit whether they are open.
WidgetId preset_list_popup_id() { return hash_id("preset_list_popup"); }
WidgetId preset_more_menu_id() { return hash_id("preset_more_menu"); }

Response arrow_button(Ui& ui, float direction) {
  const Response r = ui.allocate_exact_size(Point(28.0f, 32.0f), Sense::Click);
  if (!r.visible) return r;
  Rect box = r.rect;
  // While pressed, the button drops one point and takes the dark fill, so it looks pushed in.
  if (r.pointer_down_on) box.translate(Point(0.0f, 1.0f));
  const Painter painter = ui.painter();
  painter.rect_filled(box, 3.0f, r.pointer_down_on ? palette::dark_fill : r.hovered ? kHoverFill : kIdleFill);
  painter.rect_stroke(box, 3.0f, {1.0f, r.hovered ? kOutlineHovered : kOutline});
  const Point c = box.centre();
  // The sign of direction flips the triangle: +1 puts the tip at c.x + 4 and the 10 point tall
  // base at c.x - 4, -1 the mirror image.
  const float m = 4.0f * direction;
  const std::array<Point, 3> points = {Point(c.x + m, c.y), Point(c.x - m, c.y - 5.0f), Point(c.x - m, c.y + 5.0f)};
  painter.convex_polygon(points, palette::light_text, Stroke{});
  return r;
}

Response popup_item(Ui& ui, PresetBar& bar, std::string_view text, bool selected, bool enabled) {
  // A row is enabled only if its ui is; a disabled row senses only hover, so it can show a tooltip
  // but never reports a click.
  enabled = enabled && ui.enabled();
  const Rect rect = ui.allocate_rect(Point(ui.available_width(), popup_row_height));
  const Response r = ui.frame().interact(rect, ui.next_auto_id(), enabled ? Sense::Click : Sense::Hover, enabled);
  if (r.visible) {
    const Painter painter = ui.painter();
    if (enabled && r.hovered) painter.rect_filled(rect, 2.0f, kHoverFill);
    // The selection tint is painted over the hover fill, so a hovered selected row shows both.
    if (selected) painter.rect_filled(rect, 2.0f, Color32::premultiplied(40, 31, 17, 45));
    // The text gets the row width less 12 points and starts 6 points in, which leaves 6 points on
    // the right.
    const std::string& shown = shortened(ui, bar, text, rect.width() - popup_row_text_margin);
    text_at_left(painter, ui.frame().fonts(), rect, rect.min.x + 6.0f, shown,
                 enabled ? palette::light_text : palette::dim_text);
  }
  if (enabled && r.clicked) ui.frame().close_popup();
  return r;
}

void draw_preset_bar(Ui& ui, PresetBar& bar, bool& hints_mode) {
  Frame& frame = ui.frame();
  const WidgetId list_id = preset_list_popup_id();
  const WidgetId more_id = preset_more_menu_id();
  // Read before anything is built, so finished commands and cache drops are settled before this
  // frame's rows are asked for; if both popups were open, List is reported.
  bar.begin_frame(frame.is_popup_open(list_id)   ? PresetPopup::List
                  : frame.is_popup_open(more_id) ? PresetPopup::More
                                                 : PresetPopup::None);
  ui.add_space(70.0f);
  ui.horizontal([&](Ui& row) {
    row.add_space(165.0f);
    const Response previous = arrow_button(row, -1.0f);
    hover_text(row, previous, "Previous preset");
    if (previous.clicked) bar.step(-1);
    row.add_space(4.0f);
    const Response next = arrow_button(row, +1.0f);
    hover_text(row, next, "Next preset");
    if (next.clicked) bar.step(+1);
    row.add_space(10.0f);

    const Response name = name_field(row, bar);
    if (name.clicked) frame.toggle_popup(list_id);
    popup_below(frame, list_id, name, popup_look(), PopupClose::OnAnyClick,
                [&](Ui& popup) { preset_list_popup(popup, bar); }, false, 4.0f);
    row.add_space(10.0f);

    if (painted_button(row, "Save", 100.0f, 32.0f).clicked) bar.save();
    row.add_space(6.0f);
    const Response more = painted_button(row, "...", 32.0f, 32.0f);
    hover_text(row, more, "More options");
    if (more.clicked) frame.toggle_popup(more_id);
    popup_below(frame, more_id, more, popup_look(), PopupClose::OnAnyClick,
                [&](Ui& popup) { preset_more_menu(popup, bar); }, true, 4.0f);
    // Together these leave 18 points between the more button and the hints switch.
    row.add_space(13.0f);
    row.add_space(5.0f);
    row.scope([&](Ui& scope) { hints_toggle(scope, hints_mode); });
  });
}

}  // namespace morvane::ui
