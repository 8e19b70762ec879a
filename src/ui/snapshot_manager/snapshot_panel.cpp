/*
 * Draws the snapshot panel and forwards its clicks to the snapshot logic. `draw_snapshot_panel`
 * lays out the left grid, the morph fader row and the right grid inside a margin, then paints the
 * rounded background beneath them. `snapshot_grid` builds the 3 x 3 cells from `grid_cells`, and
 * each cell is either the store button or a slot. Slot, secondary and store clicks call their
 * handlers during drawing, so their writes happen in the same frame. The slot menu is drawn after
 * the panel only while `menu.open` is set, and it decides its own closing from that frame's
 * events.
 */
#include "ui/snapshot_manager/snapshot_panel.hpp"

#include <array>
#include <cmath>
#include <string>

#include "ui/morph_fader/morph_fader_row.hpp"
#include "ui/widgets/hints.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/widgets/standard_button.hpp"

namespace morvane::ui {
namespace {

// Panel frame: 30 points left and right, 10 above and below.
constexpr float kMarginX = 30.0f, kMarginY = 10.0f;
constexpr float kRounding = 12.0f;

// Rounds to the nearest 1/32 point: 5.0 stays 5.0, while 5.02 gives 160.64, rounded to 161, which
// is 5.03125.
float spacing_32nd(float v) { return std::round(v * 32.0f) / 32.0f; }

void slot_cell(Ui& ui, const SnapshotPanelInputs& in, bool is_left, const GridCell& cell) {
  const Response r = ui.allocate_exact_size(Point(grid_cell_size, grid_cell_size), Sense::Click);
  // The look is read before the click is handled, so a click's change shows from the next frame.
  const SlotLook look = slot_look(in.params, is_left, cell.slot);
  if (r.visible) {
    const Painter painter = ui.painter();
    const Rect& c = r.rect;
    painter.rect_filled(c, 3.0f, look.active ? Color32::premultiplied(222, 172, 96, 245) : Color32::rgb(240, 235, 225));
    // An empty slot gets a dark triangle in its bottom-right corner, 8 points along each edge and
    // inset by 0.8.
    if (!look.filled) {
      const std::array<Point, 3> corner = {Point(c.max.x - 0.8f, c.max.y - 0.8f),
                                            Point(c.max.x - 8.8f, c.max.y - 0.8f),
                                            Point(c.max.x - 0.8f, c.max.y - 8.8f)};
      painter.convex_polygon(corner, Color32::premultiplied(98, 91, 81, 180), Stroke{});
    }
    painter.text_centred(c.centre(), std::to_string(cell.number), {16.0f, FontFamily::Proportional},
                         look.active ? Color32::rgb(35, 30, 25) : Color32::rgb(45, 42, 38));
  }
  if (r.clicked) click_slot(in.params, in.setter, is_left, cell.slot, in.exclusions);
  if (r.secondary_clicked) {
    std::optional<Point> pointer;
    // Without a pointer position the menu falls back to the cell's centre.
    if (r.hover_pointer) pointer = Point{r.hover_pointer->x, r.hover_pointer->y};
    const Point centre = r.rect.centre();
    secondary_click_slot(in.menu, cell.slot, pointer, {centre.x, centre.y});
  }
}

void store_button(Ui& ui, const SnapshotPanelInputs& in, bool is_left) {
  StandardButtonLook look;
  look.fill = Color32::rgb(175, 90, 85);
  look.rounding = 13.0f;
  look.font = FontId{16.0f, FontFamily::Proportional};
  look.text = Color32::rgb(255, 250, 245);
  look.exact_size = Point(grid_cell_size, grid_cell_size);
  // The button has no label, and its result is ignored: a store that wrote nothing simply leaves
  // the panel unchanged.
  if (standard_button(ui, "", look).clicked) store_active_slot(in.params, in.setter, is_left);
}

void slot_menu(Frame& frame, const SnapshotPanelInputs& in) {
  // Set inside the buttons' closures; the `||` keeps it true once any item completed its work this
  // frame.
  bool chosen = false;
  const WidgetId id = slot_menu_id();
  // Opens at its corner, or above it and shifted left where it would run
  // past the window's edge.
  const Point corner(in.menu.position.x, in.menu.position.y);
  anchored_area(frame, id, PopupAnchor{Rect(corner, corner)}, popup_frame(frame.base_style()), [&](Ui& menu) {
                            menu.set_min_width(slot_menu_min_width);
                            for (SlotMenuItem item : slot_menu_items) {
                              menu.scope([&](Ui& scope) {
                                // Each item gets its own scope, so disabling one does not disable
                                // the items after it.
                                scope.set_enabled(
                                    slot_menu_item_enabled(in.params, in.menu, in.clipboard, item));
                                if (!standard_button(scope, slot_menu_label(item)).clicked) return;
                                chosen =
                                    run_slot_menu_item(in.params, in.setter, in.menu, in.clipboard, item) || chosen;
                              });
                            }
                          });
  // The events are gathered after the menu's area is drawn, so `chosen` reflects this frame's
  // button clicks.
  SlotMenuFrameEvents events;
  events.chosen = chosen;
  events.primary_click_completed = frame.primary_clicked_anywhere();
  events.pointer_over_widget = frame.any_item_active();
  events.escape_pressed = frame.key_pressed(Key::Escape);
  close_slot_menu_after_frame(in.menu, events);
}

void help_tooltip(Ui& ui, const Response& panel) {
  const FrameStyle look{{kHintMargin, kHintMargin}, kHintFill, kHintRounding, {}};
  tooltip_on_hover(ui, panel, look, [](Ui& tip) {
    tip.set_min_width(kHintMinWidth);
    tip.label(snapshot_help_text(), {kHintFontSize, FontFamily::Monospace}, kHintText, kHintMinWidth);
  });
}

}  // namespace

WidgetId slot_menu_id() { return hash_id("snapshot_slot_menu"); }

void snapshot_grid(Ui& ui, const SnapshotPanelInputs& in, bool is_left, std::size_t base) {
  // 5.0 is already a multiple of 1/32, so the spacing stays at 5 points.
  const float spacing = spacing_32nd(grid_cell_spacing);
  // Each row's line is as tall as its cells, so the rows stack without overlap.
  ui.style().interact_height = grid_cell_size;
  const auto cells = grid_cells(base);
  for (std::size_t row = 0; row < 3; ++row) {
    if (row > 0) ui.add_space(spacing);
    ui.horizontal([&](Ui& line) {
      for (std::size_t col = 0; col < 3; ++col) {
        if (col > 0) line.add_space(spacing);
        // The cells are in reading order, so `row * 3 + col` for row 1, col 1 is index 4, the
        // centre store button.
        const GridCell& cell = cells[row * 3 + col];
        if (cell.store)
          store_button(line, in, is_left);
        else
          slot_cell(line, in, is_left, cell);
      }
    });
  }
}

Response draw_snapshot_panel(Ui& ui, const SnapshotPanelInputs& in) {
  Rect panel;
  ui.vertical([&](Ui& outer) {
    // The frame is painted under the content once the content's size is known.
    ChannelSplit layers(outer.painter().draw_list());
    const Point origin = outer.cursor();
    // The child gets the outer width less both side margins, and its height limit is the remaining
    // space less both vertical margins.
    const Rect inside(origin.x + kMarginX, origin.y + kMarginY, outer.max_rect().max.x - kMarginX,
                        outer.max_rect().max.y - kMarginY);
    const Response content = outer.child_at(inside, Direction::TopDown, Align::Min, [&](Ui& column) {
      column.add_space(10.0f);
      column.vertical_centered([&](Ui& centred) {
        centred.horizontal([&](Ui& row) {
          row.vertical([&](Ui& grid) { snapshot_grid(grid, in, true, left_grid_base); });
          row.add_space(30.0f);
          row.vertical([&](Ui& middle) {
            morph_fader_row(middle, in.params, in.setter, in.last_morph_position, in.exclusions);
          });
          row.add_space(30.0f);
          row.vertical([&](Ui& grid) { snapshot_grid(grid, in, false, right_grid_base); });
        });
      });
      column.add_space(10.0f);
    });
    // The panel's right and bottom edges come from the content's actual extent plus the margins,
    // not from the space offered.
    panel = Rect(origin, Point(content.rect.max.x + kMarginX, content.rect.max.y + kMarginY));
    outer.allocate_rect(panel.size());
    // Switches to the background channel, so the fill painted next sits under the grids and fader
    // already drawn.
    layers.background();
    outer.painter().rect_filled(panel, kRounding, palette::dark_fill);
  });
  // A hover-only interaction over the whole panel gives the response that the help tooltip
  // attaches to.
  const Response r = ui.frame().interact(panel, ui.make_id("snapshot_panel"), Sense::Hover, true);
  // The menu is drawn after the panel has taken its space, as a floating area of the frame rather
  // than part of the panel's layout.
  if (in.menu.open) slot_menu(ui.frame(), in);
  if (in.hints_mode) help_tooltip(ui, r);
  return r;
}

}  // namespace morvane::ui
