// The parameter panel.
//   parameter_area / column   the three columns and their rows
//   slider rows               allocation, row frame, slider
//   extras                    "Q", range locks, curve pickers
//   lower_row                 file-pool entry, snapshots, Max Voices
#include "ui/parameter_panel/parameter_area.hpp"

#include <mutex>
#include <optional>
#include <string>

#include "ui/widgets/hints.hpp"
#include "ui/parameter_panel/panel_rows.hpp"
#include "ui/parameter_panel/voice_count.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/hint_tooltip.hpp"
#include "ui/widgets/knob.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/widgets/slider_widgets.hpp"
#include "ui/widgets/widget_bridge.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

// Log target for warnings raised while styling slider rows.
constexpr const char* kSlidersTarget = "morvane::ui::widgets::sliders";
constexpr float kColumnRowSpacing = 5.0f;
// Premultiplied fill used as the selection fill, which draws the sliders' value portion.
constexpr Color32 kValueFill = Color32::premultiplied(65, 51, 40, 120);

// Morph Enabled's id as an optional string, built once and passed to every slider.
const std::optional<std::string> kMorphEnabledId{std::string(kMorphEnabled.id)};

// Allocates the row, frames the slider in a region confined to it; the
// union of both responses, against which the row's extras place themselves.
template <class F>
Response slider_row(Ui& column, float width, F&& slider) {
  // The row's hover response covers the whole allocated rectangle and is combined with the
  // frame's, so extras can place against the union.
  const Rect rect = column.allocate_rect(Point(width, kRowHeight));
  Response r = column.interact(rect, column.next_auto_id(), Sense::Hover);
  Response framed;
  // The slider lives in a child region confined to the row, so apply_row_style shapes only this
  // row's look.
  column.child_at(rect, Direction::LeftToRight, Align::Center, [&](Ui& region) {
    region.set_min_width(width);
    apply_row_style(region);
    Response slider_response;
    Response row = region.horizontal([&](Ui& line) { slider_response = slider(line); });
    // The outline is stroked after the slider is drawn, so it sits on top of it.
    region.painter().rect_stroke(row.rect, kRowRounding, {1.0f, palette::outline});
    // The frame's response absorbs the slider's, so hovering or dragging the slider counts for the
    // row.
    row |= slider_response;
    framed = row;
  });
  r |= framed;
  return r;
}

template <class P>
SliderParam slider_param(GrainParams& params, ParamRef<P> ref) {
  // The slider receives the parameter's id as an owned string together with the parameter itself.
  return SliderParam(std::string(ref.id), ref.of(params));
}

// The rows' parameters are checked when the columns compile (row_fault), so
// every reference a row's widget takes is there.
void draw_row(Ui& column, const PanelRow& row, PanelInputs& in) {
  GrainParams& p = in.params;
  std::string_view title = row.title;
  FloatRef value = row.value;
  bool density_mode = false;
  // The density row swaps its title and parameter by the current mode: Bar Division while the mode
  // is on, otherwise Density.
  if (row.extra == RowExtra::DensityModeButton) {
    density_mode = kDensityMode.of(p).value();
    const DensityRow shown = density_row(density_mode);
    title = shown.title;
    value = shown.value;
  }
  // The toggle reference is checked before `of` is called; rows without a toggle count as range
  // off.
  const bool range_on = row.toggle && row.toggle.of(p).value();
  parameter_label(column, in.hints_mode, title, range_on);

  Response r;
  switch (row.widget) {
    case RowWidget::Slider:
    case RowWidget::IntSlider: {
      // The conditional picks a float or an integer reference; either one yields a SliderParam.
      const SliderParam param =
          row.widget == RowWidget::Slider ? slider_param(p, value) : slider_param(p, row.int_value);
      r = slider_row(column, row_width(row), [&](Ui& line) {
        return value_slider(line, param, in.setter, kMorphEnabledId, row.editable);
      });
      break;
    }
    case RowWidget::RangeSlider: {
      const SliderParam low = slider_param(p, row.value);
      const SliderParam high = slider_param(p, row.range);
      std::optional<std::uint64_t> count;
      // `count` stays empty for every row except Sound File, whose readouts then show file
      // indices.
      if (row.file_count) {
        // Read once, the lock released before anything is drawn.
        std::lock_guard lock(in.num_of_files.mutex);
        count = in.num_of_files.count;
      }
      r = slider_row(column, row_width(row), [&](Ui& line) {
        return range_slider(line, low, high, range_on, count, in.setter, kMorphEnabledId);
      });
      break;
    }
  }

  switch (row.extra) {
    case RowExtra::None: break;
    case RowExtra::DensityModeButton:
      // The "Q" button is placed against the row's combined rectangle. A click writes the opposite
      // mode, and the title and slider show it from the next frame, since both were taken before.
      if (toggle_button(column, "density_toggle", density_mode, "Q", density_button_rect(r.rect))
              .clicked)
        switch_density_mode(in.setter, density_mode);
      break;
    case RowExtra::RangeLock:
      range_lock_toggle(column, row.lock_id, {row.toggle.of(p), row.toggle.id}, in.setter, r.rect);
      break;
    case RowExtra::AttackCurve:
    case RowExtra::ReleaseCurve: {
      // The flag selects the release picker over the attack one.
      curve_selector_slot(column, slider_param(p, row.curve), in.setter, in.pictures, r.rect,
                          row.extra == RowExtra::ReleaseCurve, in.hints_mode);
      break;
    }
    case RowExtra::QuantFileRow:
      // Drawn only when the callback is set, 10 points below the Pitch Quant slider in a
      // horizontal line of its own.
      if (in.quant_file_row) {
        column.add_space(10.0f);
        column.horizontal([&](Ui& row) { in.quant_file_row(row); });
      }
      break;
  }
}

void column(Ui& ui, int index, PanelInputs& in) {
  // Sets the spacing between this column's rows; inside each row's own region apply_row_style sets
  // it back to 0.
  ui.style().item_spacing.y = kColumnRowSpacing;
  for (const PanelRow& row : panel_column(index)) draw_row(ui, row, in);
}

}  // namespace

void apply_row_style(Ui& ui) {
  Style& s = ui.style();
  // Every interaction state gets the same dark fill and border and no expansion, so the frame
  // looks alike whether idle, hovered or pressed.
  for (WidgetVisuals* w : {&s.visuals.inactive, &s.visuals.hovered, &s.visuals.active}) {
    w->bg_fill = palette::dark_fill;
    w->bg_stroke.colour = palette::dark_fill;
    w->expansion = 0.0f;
  }
  s.visuals.selection_bg_fill = kValueFill;
  // Without a body text style only a warning is logged; the row height and padding below are still
  // set.
  if (auto body = s.text_styles.find(TextStyle::Body); body != s.text_styles.end()) {
    body->second.size = 12.0f;
    s.override_text_style = TextStyle::Body;
  } else {
    MV_LOG_WARN(kSlidersTarget, "The style holds no body text style; row text keeps its size");
  }
  s.interact_height = kRowHeight;
  s.item_spacing.y = 0.0f;
  const float button_row = text_size(ui.frame().fonts(), "A", s.font(TextStyle::Button)).y;
  // The vertical padding centres a button-font line in the 30-point row; a 14-point line gets
  // (30−14)/2 = 8 above and below.
  s.button_padding.y = (kRowHeight - button_row) / 2.0f;
}

Response parameter_label(Ui& ui, bool hints_mode, std::string_view title, bool range_on) {
  Response label;
  ui.horizontal([&](Ui& row) {
    // While hints are on, the tooltip key depends on the title and on whether the row's range is
    // on.
    label = row.label(parameter_label_text(title), {kTitleFontSize, FontFamily::Monospace}, palette::light_text);
    if (hints_mode) hint_tooltip(row, label, hint_key(title, range_on));
  });
  return label;
}

void parameter_area(Ui& ui, PanelInputs& in) {
  // Matches column_lefts: 50 before the first column and 20 between columns, on top of the
  // toolkit's item spacing.
  ui.add_space(kAreaTopSpace);
  ui.horizontal([&](Ui& row) {
    row.add_space(kFirstColumnSpace);
    for (int c = 0; c < kPanelColumns; ++c) {
      if (c > 0) row.add_space(kColumnGap);
      row.vertical([&](Ui& col) { column(col, c, in); });
    }
  });
}

void max_voices_row(Ui& ui, const VoiceCounter& voice_counter, GrainParams& params, GestureTracker& setter) {
  // A relaxed atomic read is enough for a display value that only needs to be roughly current.
  const VoiceCountDisplay shown =
      voice_count_display(voice_counter.load(std::memory_order_relaxed), params.mxvoizz.value());
  ui.label("Max Voices", {12.0f, FontFamily::Monospace}, palette::light_text);
  // The knob receives the usage fraction, 0 when Max Voices is 0.
  rotary_knob(ui, {kMaxVoices.of(params), kMaxVoices.id}, setter, shown.usage);
  ui.label(shown.text, {kVoiceCountFontSize, FontFamily::Monospace}, shown.colour);
}

void lower_row(Ui& row, LowerRowInputs& in) {
  row.add_space(44.0f);
  // Each callback is skipped when empty, and the spacing around it is kept.
  if (in.file_pool_entry) in.file_pool_entry(row);  // a top-down region of its own
  row.add_space(21.0f);
  if (in.snapshot_panel) in.snapshot_panel(row);
  // Negative space pulls the Max Voices column 30 points back over the space already used.
  row.add_space(-30.0f);
  row.vertical([&](Ui& col) {
    col.add_space(20.0f);
    col.vertical_centered([&](Ui& centred) { max_voices_row(centred, in.voice_counter, in.params, in.setter); });
  });
}

}  // namespace morvane::ui
