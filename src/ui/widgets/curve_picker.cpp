/*
 * Draws a curve picture button in a square left of the slider through a child region that takes no
 * layout space; a click toggles a popup below it holding the grid of curve cells, and a cell click
 * sets the parameter through the tracker and closes the popup. Textures are prepared on every call
 * before lookup, and prepare only uploads what has not yet been tried for the context's current
 * generation.
 */
#include "ui/widgets/curve_picker.hpp"

#include "ui/toolkit/containers.hpp"
#include "ui/widgets/hint_tooltip.hpp"
#include "ui/widgets/widget_bridge.hpp"

namespace morvane::ui {
namespace {

void prepare_textures(CurvePictures& pictures) {
  DrawingContext& context = pictures.context;
  pictures.textures.prepare(context.generation(), pictures.images,
                            [&context](std::string_view name, const RgbaImage& image) -> TextureHandle {
                              return context.upload_texture(name, image.pixels.data(), image.width, image.height,
                                                            TextureFilter::Linear);
                            });
}

void curve_grid(Ui& ui, const SliderParam& curve, GestureTracker& setter, const CurveTextures& textures,
                bool is_release) {
  ui.set_min_width(kCurvePopupMinWidth);
  const std::vector<CurveCell> cells = curve_grid_cells(textures);
  Point extent(0.0f, 0.0f);
  // Cell rectangles are relative to the origin, so the largest max corner is the grid's size; it
  // is allocated as one item and each cell is then offset by grid.min.
  for (const CurveCell& cell : cells) extent = Point(std::max(extent.x, cell.rect.max.x), std::max(extent.y, cell.rect.max.y));
  const Rect grid = ui.allocate_rect(extent);
  // Clamped, so an out-of-range value highlights the nearest end cell.
  const int current = shown_curve(curve.int_value());
  const UvRange uv = curve_uv(is_release);
  const WidgetId grid_id = ui.make_id(curve_grid_id(curve.name()));
  for (const CurveCell& cell : cells) {
    const Rect rect(grid.min.x + cell.rect.min.x, grid.min.y + cell.rect.min.y, grid.min.x + cell.rect.max.x,
                      grid.min.y + cell.rect.max.y);
    // The grid id hashes the parameter name, so the cells of two pickers never share ids.
    const Response r = ui.interact(rect, hash_bytes(&cell.value, sizeof cell.value, grid_id), Sense::Click);
    if (r.visible)
      ui.painter().image(static_cast<TextureHandle>(textures.find(cell.value)), rect, Point(uv.min.x, uv.min.y),
                         Point(uv.max.x, uv.max.y), curve_cell_tint(cell.value, current, r.hovered),
                         3.0f);
    if (r.clicked) {
      choose_curve(curve, cell.value, setter);
      // The popup closes in the same frame as the choice.
      ui.frame().close_popup();
    }
  }
}

}  // namespace

Response curve_selector_slot(Ui& ui, const SliderParam& curve, GestureTracker& setter, CurvePictures pictures,
                             const Rect& slider, bool is_release, bool hints_mode) {
  prepare_textures(pictures);
  const Rect square = curve_button_rect(slider);
  const WidgetId popup_id = ui.make_id(curve_popup_id(curve.name()));
  Response button;
  ui.child_at(square, Direction::TopDown, Align::Min, [&](Ui& slot) {
    TextureHandle texture = pictures.textures.lookup(curve.int_value());
    // Without a texture the button stays a default Response with id 0, which makes the caller skip
    // the popup.
    if (!texture) return;
    button = slot.allocate_exact_size(Point(kCurveButtonSize, kCurveButtonSize), Sense::Click);
    if (button.visible) paint(slot.painter(), paint_curve_button(texture, button.rect, is_release, button.hovered));
    if (button.clicked) slot.frame().toggle_popup(popup_id);
    if (hints_mode) hint_tooltip(slot, button, is_release ? "Release Curve" : "Attack Curve");
  });
  // Returns that default response when no button was drawn.
  if (button.id == 0) return button;
  popup_below(ui.frame(), popup_id, button, popup_frame(ui.style()), PopupClose::OnClickOutside,
              [&](Ui& popup) { curve_grid(popup, curve, setter, pictures.textures, is_release); });
  return button;
}

}  // namespace morvane::ui
