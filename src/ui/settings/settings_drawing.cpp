// The Settings window's drawing.
//   draw_settings_gear     the gear area
//   draw_settings_window   frame, scroll area, the three sections, Save / Cancel
#include "ui/settings/settings_drawing.hpp"

#include <algorithm>
#include <array>

#include "ui/settings/crash_log_opening.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/toolkit/stock_widgets.hpp"
#include "ui/toolkit/text_field.hpp"
#include "ui/widgets/buttons.hpp"

namespace morvane::ui {

namespace {

constexpr FontId kNote{11.0f, FontFamily::Proportional};
constexpr FontId kEntry{12.0f, FontFamily::Proportional};
constexpr FontId kHeader{14.0f, FontFamily::Proportional};
constexpr float kButtonGap = 10.0f;
// The window keeps this height free below the sections frame for the Save / Cancel row, so it has
// to equal button_row's actual height.
constexpr float kButtonHeight = 30.0f;  // button_row's

// Notes wrap at the full available width.
void note(Ui& ui, std::string_view text) { ui.label(text, kNote, palette::light_text, ui.max_rect().width()); }

void max_voices_section(Ui& ui, SettingsDraft& draft) {
  ui.add_space(5.0f);
  note(ui, "Set an initial max voices value applied each time the plugin opens:");
  ui.add_space(8.0f);
  // The check box edits a local copy. The draft changes only through set_override_checked, which
  // also rewrites the field text.
  bool checked = override_checked(draft);
  if (check_box(ui, checked, "Override max voices on open", kEntry, palette::light_text).changed)
    set_override_checked(draft, checked);
  ui.add_space(4.0f);
  // The field edits a copy, so override_field_changed can apply the field rules to the new text
  // before it replaces the draft's text.
  std::string text = draft.override_text;
  const TextFieldResponse field =
      text_field(ui, ui.make_id("max_voices_field"), text, framed_text_field_look(60.0f, {13.0f, FontFamily::Monospace}),
                 {override_field_enabled(draft), override_field_text});
  // Losing focus also applies the text, so a value typed and then left is not lost.
  if (field.changed || field.lost_focus) override_field_changed(draft, std::move(text));
}

void exclusion_checklist(Ui& ui, SettingsDraft& draft) {
  ui.add_space(5.0f);
  note(ui, "Uncheck parameters to exclude from morphing and free for automation or live control:");
  ui.add_space(10.0f);
  const ChecklistColumns columns = morph_checklist_columns();
  const Point top = ui.cursor();
  // Each of the two columns gets half the width, starting at the same top.
  const float half = ui.max_rect().width() * 0.5f;
  float height = 0.0f;
  int n = 0;
  for (const auto* column : {&columns.left, &columns.right}) {
    // The 10000 height leaves a column effectively unbounded. Its real height is taken from the
    // placed response.
    const Rect rect(Point(top.x + half * n, top.y), Point(top.x + half * (n + 1), top.y + 10000.0f));
    ++n;
    const Response placed = ui.child_at(rect, Direction::TopDown, Align::Min, [&](Ui& col) {
      for (const auto& [key, label] : *column) {
        bool checked = morph_key_checked(draft, key);
        if (check_box(col, checked, label, kEntry, palette::light_text).changed) set_morph_key_checked(draft, key, checked);
        col.add_space(3.0f);
      }
    });
    // The taller column decides the checklist's height.
    height = std::max(height, placed.rect.height());
  }
  // Allocating the full width and the taller column's height in the parent places whatever follows
  // below both columns.
  ui.allocate_rect(Point(ui.max_rect().width(), height));
}

void crash_log_section(Ui& ui) {
  ui.add_space(5.0f);
  note(ui, "If the plugin ever crashes, a crash.log is written that helps support diagnose it:");
  ui.add_space(8.0f);
  // The opening runs on its own thread, so the frame does not wait for the handler. The returned
  // future is dropped.
  if (painted_button(ui, "Open Crash Log", 180.0f, 30.0f, true).clicked) spawn_open_crash_log();
}

}  // namespace

void draw_settings_gear(Frame& frame, TextureHandle gear, SettingsWindow& window, const AppliedSettings& applied,
                        const GrainParams& params) {
  // The gear sits in an area of its own at the fixed point (650, 55).
  area(frame, "settings_gear_area", Point(650.0f, 55.0f), [&](Ui& ui) {
    // Without the texture the area stays empty and no click is taken.
    if (!gear) return;
    const Response r = ui.allocate_exact_size(Point(30.0f, 30.0f), Sense::Click);
    // The gear shrinks to 90% while pressed and grows to 110% when hovered, giving half-sizes of
    // 13.5 and 16.5 instead of 15.
    const float scale = r.pointer_down_on ? 0.9f : r.hovered ? 1.1f : 1.0f;
    const Point c = r.rect.centre();
    const float half = 15.0f * scale;
    if (r.visible)
      ui.painter().image(gear, Rect(Point(c.x - half, c.y - half), Point(c.x + half, c.y + half)), Point(0, 0),
                         Point(1, 1), Color32::rgb(255, 255, 255));
    // A click while a save is running is ignored inside settings_gear_clicked.
    if (r.clicked) settings_gear_clicked(window, applied, params);
  });
}

void draw_settings_window(Frame& frame, SettingsWindow& window, const PresetContext& context) {
  // The window exists only while a draft does.
  if (!window.draft) return;
  SettingsDraft& draft = *window.draft;
  // The clicked button is handled after tool_window returns. This way Cancel cannot reset the
  // draft that `draft` still refers to while the contents are being drawn.
  std::optional<std::size_t> clicked;
  tool_window(frame, "Settings", {Point(430.0f, 10.0f), Point(400.0f, 500.0f), false, true}, [&](Ui& ui) {
    // While a save is running, every control in the window is disabled.
    ui.set_enabled(!settings_busy(window));
    // The sections' frame: margin 10, dark fill, rounded; up to 420 high
    // inside, less what the window of fixed outer size needs for the buttons.
    const float width = ui.max_rect().width();
    // This is the room kept below the frame: the item spacing, the gap and the button row.
    const float buttons = ui.style().item_spacing.y + kButtonGap + kButtonHeight;
    // For example, with 460 available and a spacing of 8, the buttons take 48, so the frame is
    // min(440, 412) = 412 high.
    const Rect outer = ui.allocate_rect(Point(width, std::min(440.0f, ui.available_height() - buttons)));
    ui.painter().rect_filled(outer, 8.0f, Color32::rgb(28, 28, 31));
    const Rect inner(Point(outer.min.x + 10.0f, outer.min.y + 10.0f), Point(outer.max.x - 10.0f, outer.max.y - 10.0f));
    ui.child_at(inner, Direction::TopDown, Align::Min, [&](Ui& block) {
      // The scroll area is at most 400 high and never taller than the inner rect.
      scroll_area(block, "settings_sections", std::min(400.0f, inner.height()), [&](Ui& sections) {
        collapsing_header(sections, "Max Voices", kHeader, palette::light_text, false,
                          [&](Ui& body) { max_voices_section(body, draft); });
        sections.add_space(10.0f);
        collapsing_header(sections, "Snapshot Morphing Exclusions", kHeader, palette::light_text, true,
                          [&](Ui& body) { exclusion_checklist(body, draft); });
        sections.add_space(10.0f);
        collapsing_header(sections, "Support", kHeader, palette::light_text, false,
                          [&](Ui& body) { crash_log_section(body); });
      });
    });
    ui.add_space(kButtonGap);
    static constexpr std::array<std::string_view, 2> kButtons = {"Save", "Cancel"};
    // button_row returns 0 for Save, 1 for Cancel, or nothing when no button was clicked.
    clicked = button_row(ui, kButtons, 100.0f);
  });
  // An empty optional compares unequal to both indexes, so a frame without a click does nothing.
  if (clicked == 0u) settings_save_clicked(window, context);
  if (clicked == 1u) settings_cancel_clicked(window);
}

}  // namespace morvane::ui
