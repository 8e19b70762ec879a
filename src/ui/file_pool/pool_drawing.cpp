// The file-pool editor's drawing.
//   file_pool_button / file_pool_column   the lower row's entry
//   draw_file_pool_modal                  poll, modal, questions, closing request
//   body: header, buttons, list (rows, drag and drop), Apply / Cancel
#include "ui/file_pool/pool_drawing.hpp"

#include <array>
#include <string>

#include "ui/file_pool/pool_rows.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/toolkit/stock_widgets.hpp"
#include "ui/widgets/buttons.hpp"

namespace morvane::ui {

namespace {

constexpr FontId kMono12{12.0f, FontFamily::Monospace};
constexpr FontId kMono13{13.0f, FontFamily::Monospace};
constexpr FontId kMono14{14.0f, FontFamily::Monospace};

void hover_text(Ui& ui, const Response& r, std::string_view text) {
  // Empty text shows no tooltip.
  if (text.empty()) return;
  tooltip_on_hover(ui, r, popup_frame(ui.style()), [&](Ui& tip) { add_label(tip, text_label(text)); });
}

Response small_label(Ui& ui, std::string_view text) {
  // A click-sensing 12-point monospace label, used for each row's "i", "Locate" and "x".
  return ui.label(text, kMono12, ui.text_colour(), 0.0f, Sense::Click);
}

void file_pool_buttons(Ui& row, FilePoolEditor& editor) {
  for (const PoolButtonLook& look : kPoolButtons) {
    // Search In Folder is left out of the row because search_in_folder_button draws it on its own
    // line below.
    if (look.button == PoolButton::SearchInFolder) continue;
    const Response r = painted_button(row, look.label, look.width, 30.0f, pool_button_enabled(editor, look.button));
    hover_text(row, r, look.hover);
    if (r.clicked) pool_button_clicked(editor, look.button);
  }
}

void search_in_folder_button(FilePoolEditor& editor, Ui& ui) {
  ui.horizontal([&](Ui& row) { file_pool_buttons(row, editor); });
  if (!pool_button_shown(editor, PoolButton::SearchInFolder)) return;
  // Its look is taken from the table's last entry, so that entry must be Search In Folder's.
  const PoolButtonLook& look = kPoolButtons.back();
  ui.add_space(8.0f);
  const Response r = painted_button(ui, look.label, look.width, 30.0f, true);
  hover_text(ui, r, look.hover);
  if (r.clicked) pool_button_clicked(editor, PoolButton::SearchInFolder);
}

void drag_grip(const Painter& painter, const Rect& r, Color32 c) {
  // Three lines a quarter, half and three quarters down an 18-pixel-high grip, inset one pixel on
  // each side.
  for (float dy : {4.5f, 9.0f, 13.5f})
    painter.line_segment(Point(r.min.x + 1.0f, r.min.y + dy), Point(r.max.x - 1.0f, r.min.y + dy), {1.5f, c});
}

struct RowDrag {
  std::optional<std::size_t> source;  // the row whose grip is dragged this frame
  bool released = false;              // ... and let go this frame
};

// One row, left to right: grip, check box, name; "i", "Locate", "x" at the
// right edge.
void pool_row(Ui& row, std::size_t i, const PoolRowView& view, FilePoolEditor& editor, WidgetId grip_id,
              RowDrag& drag) {
  const Rect grip_rect = row.allocate_rect(Point(12.0f, 18.0f));
  const Response grip = row.interact(grip_rect, grip_id, Sense::Drag);
  // The source is recorded on every dragged frame and on the frame the drag stops; `released` is
  // true only on that last frame.
  if (grip.dragged || grip.drag_stopped) {
    drag.source = i;
    drag.released = grip.drag_stopped;
  }
  if (grip.hovered || grip.dragged) row.frame().show_hand_cursor();
  if (grip.visible) {
    if (grip.dragged) {
      // The grip follows the pointer, over everything.
      const Point p = row.frame().pointer();
      // A 12 by 18 rectangle centred on the pointer, the same size as the grip's rectangle.
      const Rect moved(Point(p.x - 6.0f, p.y - 9.0f), Point(p.x + 6.0f, p.y + 9.0f));
      drag_grip(row.frame().foreground_painter(), moved, palette::dim_text);
    } else {
      drag_grip(row.painter(), grip_rect, palette::dim_text);
    }
  }

  bool on = view.on;
  if (check_box(row, on).changed) set_pool_entry_on(editor, i, on);

  const Style& style = row.style();
  const FontTable& fonts = row.frame().fonts();
  const float gap = style.item_spacing.x;
  // `right` is the width of "i" and "x" plus one gap, and of "Locate" plus another gap when it is
  // shown. For example, with 400 available, letters 7 wide and a gap of 8, without Locate: right
  // is 22 and the name gets 370.
  float right = text_size(fonts, "i", kMono12).x + gap + text_size(fonts, "x", kMono12).x;
  if (view.show_locate) right += gap + text_size(fonts, "Locate", kMono12).x;
  const float name_width = std::max(10.0f, row.available_width() - right - gap);
  const Response name = elided_label(row, view.name, kMono13, view.name_colour, name_width);
  (void)name;
  // The space pushes the small labels against the right edge.
  row.add_space(std::max(0.0f, row.available_width() - right));

  const Response info = small_label(row, "i");
  tooltip_on_hover(row, info, popup_frame(style),
                   [&](Ui& tip) { tip.label(view.info_text, kMono13, palette::light_text); });
  if (view.show_locate && small_label(row, "Locate").clicked) spawn_locate_dialog(editor, i);
  const Response remove = small_label(row, "x");
  hover_text(row, remove, kRemoveHover);
  // Whether Alt is held is passed on with the click.
  if (remove.clicked) remove_clicked(editor, i, row.frame().alt());
}

void pool_list(Ui& ui, FilePoolEditor& editor, std::optional<std::pair<std::size_t, std::size_t>>& drop) {
  scroll_area(ui, "pool_list", 300.0f, [&](Ui& list) {
    const std::size_t n = editor.entries.size();
    RowDrag drag;
    std::vector<Rect> rows;
    for (std::size_t i = 0; i < n; ++i) {
      const auto view = pool_row_view(editor, i);
      // Rows stop at the first index that has no view.
      if (!view) break;
      // Grip ids come from the row index, so an id follows the position, not the entry.
      const WidgetId grip_id = list.make_id(static_cast<int>(i));
      const Response row = list.horizontal([&](Ui& r) {
        // Full-width rows make the drop hit test cover the whole row.
        r.set_min_width(r.max_rect().width());
        pool_row(r, i, *view, editor, grip_id, drag);
      });
      rows.push_back(row.rect);
    }
    // Without a drag there is no drop line and no drop.
    if (!drag.source) return;
    const Point p = list.frame().pointer();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Rect& r = rows[i];
      if (!r.contains(p)) continue;
      // The drop line and the target gap come from the source row, the hovered row, the pointer's
      // height and that row's top and bottom.
      const PoolDropTarget target = pool_drop_target(*drag.source, i, p.y, r.min.y, r.max.y);
      if (target.line != DropLine::None) {
        const float y = target.line == DropLine::Top ? r.min.y : r.max.y;
        list.painter().line_segment(Point(r.min.x, y), Point(r.max.x, y), {2.0f, palette::accent});
      }
      // The drop is recorded only on the frame the grip is released, as (source row, target gap).
      if (drag.released) drop = std::make_pair(*drag.source, target.gap);
    }
  });
}

void pool_editor_body(Ui& ui, bool enabled, FilePoolEditor& editor, PoolEditorAction& action) {
  // Everything in the body is disabled while a file dialog is still waiting.
  ui.set_enabled(enabled);
  ui.vertical_centered([](Ui& c) { c.label("FILE POOL", {16.0f, FontFamily::Proportional}, palette::light_text); });
  ui.add_space(10.0f);
  search_in_folder_button(editor, ui);
  ui.add_space(8.0f);
  separator(ui, 6.0f);
  ui.add_space(4.0f);
  if (!editor.entries.empty()) {
    std::optional<std::pair<std::size_t, std::size_t>> drop;
    pool_list(ui, editor, drop);
    // The move is applied after the list is drawn, so entries do not change while rows are laid
    // out.
    if (drop) reorder_pool_entry(editor, drop->first, drop->second);
  } else {
    ui.vertical_centered([](Ui& c) {
      c.add_space(20.0f);
      c.label(kNoFilesText, kMono13, palette::light_text);
      c.add_space(20.0f);
    });
  }
  ui.add_space(10.0f);
  static constexpr std::array<std::string_view, 2> kFooter = {"Apply", "Cancel"};
  if (const auto clicked = button_row(ui, kFooter, 110.0f)) {
    // 0 is Apply and 1 is Cancel, in the order of kFooter.
    if (*clicked == 0)
      apply_clicked(editor, action);
    else
      cancel_clicked(editor, action);
  }
  ui.add_space(6.0f);
}

}  // namespace

Response file_pool_button(Ui& ui) {
  // A 70 by 68 area. The 58 by 48 icon box sits at the top, with the label 8 pixels above the
  // bottom.
  Response r = ui.allocate_exact_size(Point(70.0f, 68.0f), Sense::Click);
  if (!r.visible) return r;
  // Hovering or pressing switches both the outline and the icon stroke to their active colours.
  const bool active = r.hovered || r.pointer_down_on;
  const Painter painter = ui.painter();
  const Rect& rect = r.rect;
  painter.text_centred(Point(rect.centre().x, rect.max.y - 8.0f), "File Pool", kMono12,
                       palette::light_text);
  // The box moves down 1.5 pixels while pressed.
  const float top = rect.min.y + (r.pointer_down_on ? 1.5f : 0.0f);
  const Rect box(Point(rect.centre().x - 29.0f, top), Point(rect.centre().x + 29.0f, top + 48.0f));
  painter.rect_filled(box, 8.0f, palette::dark_fill);
  painter.rect_stroke(box, 8.0f, {1.0f, active ? palette::outline_active : palette::outline});
  const Point c = box.centre();
  const float left = c.x - 18.0f, right = c.x + 18.0f, top_y = c.y - 13.0f, bottom = c.y + 13.0f;
  // The tab ends 38% across the 36-pixel-wide icon, about 13.7 pixels from its left.
  const float tab = left + 0.38f * 36.0f;
  const Stroke stroke{2.0f, active ? palette::accent_hovered : palette::accent};
  // A closed folder outline: up the left side, along to the tab, 5 pixels down a slant, across to
  // the right, down, and back to the start.
  const Point outline[] = {{left, bottom},      {left, top_y},          {tab, top_y},
                            {tab + 5, top_y + 5}, {right, top_y + 5.0f}, {right, bottom},
                            {left, bottom}};
  painter.polyline(outline, stroke);
  painter.line_segment(Point(left, top_y + 5.0f), Point(tab + 5.0f, top_y + 5.0f), stroke);
  return r;
}

void file_pool_column(Ui& ui, std::optional<FilePoolEditor>& editor, const GrainParams& params,
                      std::optional<PendingPoolApply>& applying) {
  // Polled before the button is handled, so a click this frame sees the Apply's current state.
  poll_pool_apply(editor, params, applying);
  ui.vertical([&](Ui& column) {
    column.add_space(38.0f);
    const Response r = file_pool_button(column);
    hover_text(column, r, "Manage sample files");
    if (r.clicked) file_pool_button_clicked(editor, params, applying);
  });
}

ConfirmAnswer confirm_modal(Frame& frame, std::string_view id, std::string_view message,
                            std::string_view cancel_label, std::string_view confirm_label, float button_width) {
  bool cancel = false, confirm = false;
  const bool close = modal(frame, id, [&](Ui& ui) {
    ui.set_width(360.0f);
    ui.vertical_centered([&](Ui& c) { c.label(message, kMono14, palette::light_text, 360.0f); });
    ui.add_space(12.0f);
    const std::array<std::string_view, 2> labels = {cancel_label, confirm_label};
    // 0 is the cancel label and 1 the confirm label.
    if (const auto clicked = button_row(ui, labels, button_width)) (*clicked == 0 ? cancel : confirm) = true;
    ui.add_space(6.0f);
  });
  // confirm_answer combines the two buttons with the modal's own close request.
  return confirm_answer(cancel, confirm, close);
}

PoolEditorAction draw_file_pool_modal(Frame& frame, FilePoolEditor& editor) {
  const bool waiting = poll_pool_dialog(editor);
  // While a dialog thread is waiting, a repaint is requested, so polling goes on without any
  // input.
  if (waiting) frame.request_repaint_after(kPoolWaitRepaintSeconds);
  PoolEditorAction action = PoolEditorKeep{};
  const bool close = modal(frame, kFilePoolModalId, [&](Ui& ui) {
    ui.set_width(500.0f);
    pool_editor_body(ui, !waiting, editor, action);
  });
  // Confirmations are drawn over the main modal, and each answer may change the action.
  for (const ConfirmRequest& q : pool_confirmations(editor)) {
    const ConfirmAnswer answer =
        confirm_modal(frame, q.id, q.message, q.cancel_label, q.confirm_label, q.button_width);
    answer_pool_question(editor, q.question, answer, action);
  }
  // The close request is handled last, after this frame's answers, with the waiting state passed
  // on.
  if (close) pool_close_requested(editor, waiting, action);
  return action;
}

}  // namespace morvane::ui
