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
  ImVec2 extent(0.0f, 0.0f);
  for (const CurveCell& cell : cells) extent = ImMax(extent, ImVec2(cell.rect.right, cell.rect.bottom));
  const ImRect grid = ui.allocate_rect(extent);
  const int current = shown_curve(curve.int_value());
  const UvRange uv = curve_uv(is_release);
  const ImGuiID grid_id = ui.make_id(curve_grid_id(curve.name()));
  for (const CurveCell& cell : cells) {
    const ImRect rect(grid.Min.x + cell.rect.left, grid.Min.y + cell.rect.top, grid.Min.x + cell.rect.right,
                      grid.Min.y + cell.rect.bottom);
    const Response r = ui.interact(rect, ImHashData(&cell.value, sizeof cell.value, grid_id), Sense::Click);
    if (r.visible)
      ui.painter().image(static_cast<ImTextureID>(textures.find(cell.value)), rect, ImVec2(uv.min.x, uv.min.y),
                         ImVec2(uv.max.x, uv.max.y), to_color32(curve_cell_tint(cell.value, current, r.hovered)),
                         3.0f);
    if (r.clicked) {
      choose_curve(curve, cell.value, setter);
      ui.frame().close_popup();
    }
  }
}

}  // namespace

Response curve_selector_slot(Ui& ui, const SliderParam& curve, GestureTracker& setter, CurvePictures pictures,
                             const ImRect& slider, bool is_release, bool hints_mode) {
  prepare_textures(pictures);
  const Rect square = curve_button_rect(to_rect(slider));
  const ImGuiID popup_id = ui.make_id(curve_popup_id(curve.name()));
  Response button;
  ui.child_at(to_imrect(square), Direction::TopDown, Align::Min, [&](Ui& slot) {
    TextureHandle texture = pictures.textures.lookup(curve.int_value());
    if (!texture) return;
    button = slot.allocate_exact_size(ImVec2(kCurveButtonSize, kCurveButtonSize), Sense::Click);
    if (button.visible) paint(slot.painter(), paint_curve_button(texture, to_rect(button.rect), is_release, button.hovered));
    if (button.clicked) slot.frame().toggle_popup(popup_id);
    if (hints_mode) hint_tooltip(slot, button, is_release ? "Release Curve" : "Attack Curve");
  });
  if (button.id == 0) return button;
  popup_below(ui.frame(), popup_id, button, popup_frame(ui.style()), PopupClose::OnClickOutside,
              [&](Ui& popup) { curve_grid(popup, curve, setter, pictures.textures, is_release); });
  return button;
}

}  // namespace morvane::ui
