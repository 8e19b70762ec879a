/*
 * Draws the Pitch Quantization file row and editor window, and turns the window's clicks and edits
 * into a report for `quant_editor_action`. The row draws the icon buttons of `kQuantRowButtons`
 * and passes their clicks to `quant_row_clicked`. The window holds a multi-line field whose text
 * `paint_toml_text` repaints in TOML colours, followed by a Save / Save As / Cancel row. The
 * window edits a copy of the editor's text, so changes reach the editor only through the returned
 * action.
 */
#include "ui/toml_editor/quant_drawing.hpp"

#include <array>
#include <cfloat>

#include "ui/toml_editor/quant_file_row.hpp"
#include "ui/toml_editor/toml_layout.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/widgets/buttons.hpp"

namespace morvane::ui {

namespace {

constexpr FontId kTomlFont{kTomlFontSize, FontFamily::Monospace};

}  // namespace

Response icon_button(Ui& ui, std::string_view glyph, float side) {
  Response r = ui.allocate_exact_size(Point(side, side), Sense::Click);
  // A button outside the view still returns its response with click state; only the painting is
  // skipped.
  if (!r.visible) return r;
  const bool held = r.pointer_down_on;
  Rect square = r.rect;
  // The square is shifted vertically by `icon_press_offset` while held, and its fill follows the
  // held and hovered states.
  square.translate(Point(0.0f, icon_press_offset(held)));
  const Painter painter = ui.painter();
  painter.rect_filled(square, 3.0f, icon_button_fill(held, r.hovered));
  painter.text_centred(square.centre(), glyph, {icon_glyph_size(side), FontFamily::Icons}, kIconGlyph);
  return r;
}

void quant_file_row_contents(Ui& row, QuantWindow& window, const HostStateSlotHandle& slot,
                             const GrainParams& params) {
  bool first = true;
  for (const IconButtonLook& look : kQuantRowButtons) {
    // 5 points go between buttons, with none before the first.
    if (!first) row.add_space(5.0f);
    first = false;
    row.scope([&](Ui& scope) {
      if (icon_button(scope, look.glyph, look.side).clicked) quant_row_clicked(look.button, window, slot);
    });
  }
  row.add_space(10.0f);
  // The name area is reserved at a fixed 100 x 20 and the label is elided to 100 points, so a long
  // file name cannot widen the row.
  const Rect area = row.allocate_rect(Point(100.0f, 20.0f));
  const std::string name = quant_file_label(params);
  row.child_at(area, Direction::LeftToRight, Align::Center, [&](Ui& label) {
    elided_label(label, name, {11.0f, FontFamily::Proportional}, palette::light_text, 100.0f);
  });
}

void paint_toml_text(const FontTable& fonts, const MultilineLayout& layout, std::string_view text) {
  // Without a painter or the TOML font, no colouring is painted.
  if (!layout.painter) return;
  const auto [font, size] = fonts.find(kTomlFont);
  if (!font) return;
  const Painter& painter = *layout.painter;
  ClipScope clip(painter, layout.clip);
  // `x` and `y` are offsets from `text_origin`; each section on a line starts where the previous
  // one's measured width ended.
  float x = 0.0f, y = 0.0f;
  bool skip_line = false;
  for (const TomlSection& s : toml_sections(text)) {
    if (s.kind == TomlClass::LineBreak) {
      x = 0.0f;
      // Each line break advances by the font size returned with the font, which serves as the line
      // height.
      y += size;
      skip_line = false;
      continue;
    }
    const float top = layout.text_origin.y + y;
    // Sections come in text order, so once a line starts below the clip, nothing later can be
    // visible.
    if (top > layout.clip.max.y) break;
    // Example: with size 12 and a clip top of 100, a line at top 80 ends at 92 and is skipped;
    // `skip_line` keeps the rest of its sections skipped until the next line break.
    if (skip_line || top + size < layout.clip.min.y) {
      skip_line = true;  // the line is above the view
      continue;
    }
    const std::string_view section = text.substr(s.begin, s.end - s.begin);
    painter.text(Point(layout.text_origin.x + x, top), section, kTomlFont, toml_colour(s.kind));
    x += text_size(fonts, section, kTomlFont).x;
  }
}

QuantEditorAction draw_quant_editor_window(Frame& frame, const QuantEditor& editor, bool busy) {
  QuantWindowReport report;
  report.text = editor.text;
  const bool shown = tool_window(frame, kQuantWindowTitle, {Point(220.0f, 100.0f), Point(400.0f, 500.0f), true},
                                 [&](Ui& ui) {
                                   ui.set_enabled(!busy);
                                   // The field is at least 40 points tall; otherwise it takes the
                                   // space left under the cursor minus 60 for the gap and the
                                   // button row.
                                   const float height = std::max(40.0f, ui.max_rect().max.y - ui.cursor().y - 60.0f);
                                   MultilineLayout layout;
                                   multiline_text_field(ui, "toml_text", report.text,
                                                        Point(ui.max_rect().width(), height), kTomlFont, layout);
                                   paint_toml_text(frame.fonts(), layout, report.text);
                                   ui.add_space(10.0f);
                                   static constexpr std::array<std::string_view, 3> kButtons = {"Save", "Save As",
                                                                                                "Cancel"};
                                   if (const auto clicked = button_row(ui, kButtons, 100.0f)) {
                                     // `clicked` is the index of the label pressed: 0 for Save, 1
                                     // for Save As, 2 for Cancel.
                                     report.save = *clicked == 0;
                                     report.save_as = *clicked == 1;
                                     report.cancel = *clicked == 2;
                                   }
                                 });
  // A window not shown this frame keeps the editor as it is; `report.shown` stays true here, so
  // only Cancel reaches Close.
  if (!shown) return QuantKeep{};
  return quant_editor_action(editor, report);
}

}  // namespace morvane::ui
