/*
 * Builds the three panel columns as constexpr row tables and derives their layout. range_row and
 * slider_row fill PanelRow in its field order. A static_assert runs every row through row_fault,
 * and panel_column hands each table out as a span. column_lefts and column_rows turn the rows into
 * x and y positions. density_row and switch_density_mode cover the two modes of the density row.
 */
#include "ui/parameter_panel/panel_rows.hpp"

#include <algorithm>

namespace morvane::ui {
namespace {

constexpr float kNarrowRow = 230.0f;
constexpr float kWideRow = 240.0f;
// A title rectangle is at least this tall even when the title line is shorter.
constexpr float kTitleMinHeight = 15.0f;

// Arguments follow PanelRow's field order; editable is true and the extra is always RangeLock, so
// every range row gets a lock.
constexpr PanelRow range_row(std::string_view title, FloatRef value, FloatRef range, BoolRef toggle,
                             std::string_view lock, bool file_count = false) {
  return {title, RowWidget::RangeSlider, value, {}, range, toggle, lock, file_count, true, RowExtra::RangeLock, {}};
}
// No range, toggle or lock; a curve is given only by the attack and release rows.
constexpr PanelRow slider_row(std::string_view title, FloatRef value, RowExtra extra = RowExtra::None,
                              IntRef curve = {}) {
  return {title, RowWidget::Slider, value, {}, {}, {}, {}, false, true, extra, curve};
}
using G = GrainParams;

constexpr std::array kTiming{
    slider_row("Density", param_ref(&G::densty), RowExtra::DensityModeButton),
    slider_row("Density Scatter", param_ref(&G::densca)),
    range_row("Sound File", param_ref(&G::source), param_ref(&G::srcrng), param_ref(&G::srcon), "source_r_lock",
              true),
    range_row("Rate", param_ref(&G::rate), param_ref(&G::ratrng), param_ref(&G::rateon), "rate_r_lock"),
    range_row("Pan", param_ref(&G::pan), param_ref(&G::panrng), param_ref(&G::panon), "pan_r_lock"),
};
constexpr std::array kShape{
    range_row("Distance", param_ref(&G::distnc), param_ref(&G::disrng), param_ref(&G::dison), "dist_r_lock"),
    range_row("Amp", param_ref(&G::amp), param_ref(&G::amprng), param_ref(&G::ampon), "amp_r_lock"),
    slider_row("Attack", param_ref(&G::attack), RowExtra::AttackCurve, param_ref(&G::attcur)),
    slider_row("Release", param_ref(&G::releas), RowExtra::ReleaseCurve, param_ref(&G::relcur)),
    range_row("Duration Scaling", param_ref(&G::dursca), param_ref(&G::dursmx), param_ref(&G::duron), "dur_r_lock"),
};
constexpr std::array kSound{
    range_row("Start Position", param_ref(&G::pstart), param_ref(&G::psrng), param_ref(&G::psron), "play_r_lock"),
    slider_row("Transpose", param_ref(&G::transp)),
    slider_row("Gain", param_ref(&G::gain)),
    PanelRow{"Pitch Quant", RowWidget::IntSlider, {}, param_ref(&G::quant), {}, {}, {}, false, false,
             RowExtra::QuantFileRow, {}},
};

template <std::size_t N>
constexpr bool all_whole(const std::array<PanelRow, N>& rows) {
  for (const PanelRow& row : rows)
    if (row_fault(row)) return false;
  return true;
}
// Compilation stops if any row lacks, or has too many of, the parameters its widget and extra
// need.
static_assert(all_whole(kTiming) && all_whole(kShape) && all_whole(kSound),
              "a panel row lacks a parameter its widget needs (see row_fault)");

}  // namespace

std::span<const PanelRow> panel_column(int column) {
  switch (column) {
    case 0: return kTiming;
    case 1: return kShape;
    case 2: return kSound;
    // Any other column gives an empty span, so loops over it run zero times.
    default: return {};
  }
}

DensityRow density_row(bool density_mode_on) {
  if (density_mode_on) return {"Bar Division", param_ref(&GrainParams::bardiv)};
  return {"Density", param_ref(&GrainParams::densty)};
}

void switch_density_mode(GestureTracker& setter, bool density_mode_on) {
  // Writes the opposite of the current mode: on writes 0, off writes 1, as a single gesture
  // through the tracker.
  setter.change(kDensityMode.id, density_mode_on ? 0.0f : 1.0f);
}

float row_width(const PanelRow& row) { return row.file_count ? kWideRow : kNarrowRow; }

std::array<float, kPanelColumns> column_lefts(float left, PanelSpacing spacing) {
  std::array<float, kPanelColumns> lefts{};
  // With left 0 and the default spacing, column 0 starts at 50. Its widest row is Sound File at
  // 240, so column 1 starts at 50+240+8+20 = 318. Column 1's widest row is 230, so column 2 starts
  // at 318+230+28 = 576.
  float x = left + kFirstColumnSpace;
  for (int c = 0; c < kPanelColumns; ++c) {
    lefts[static_cast<std::size_t>(c)] = x;
    float widest = 0.0f;
    for (const PanelRow& row : panel_column(c)) widest = std::max(widest, row_width(row));
    x += widest + spacing.item_x + kColumnGap;
  }
  return lefts;
}

std::vector<RowPlacement> column_rows(int column, float left, float top, float title_height, PanelSpacing spacing) {
  std::vector<RowPlacement> rows;
  // Each row stacks a title and then a slider, each followed by row_gap. For example, title_height
  // 12 at top 0 gives a title from 0 to 15, a slider from 20 to 50, and the next row at 55.
  float y = top;
  for (const PanelRow& row : panel_column(column)) {
    const Rect title = Rect::from_size(left, y, row_width(row), std::max(kTitleMinHeight, title_height));
    y = title.max.y + spacing.row_gap;
    const Rect slider = Rect::from_size(left, y, row_width(row), kRowHeight);
    y = slider.max.y + spacing.row_gap;
    rows.push_back({title, slider});
  }
  return rows;
}

Rect density_button_rect(const Rect& row) {
  // The button is 22.5 wide and starts 27.5 left of the row, leaving a 5-point gap; subtracting
  // half its height centres it vertically.
  return Rect::from_size(row.min.x - 27.5f, row.centre_y() - 11.25f, 22.5f, 22.5f);
}

// The lock is 21 wide and starts 26 left of the row, a 5-point gap, and is centred by subtracting
// half its height.
Rect range_lock_rect(const Rect& row) { return Rect::from_size(row.min.x - 26.0f, row.centre_y() - 10.5f, 21.0f, 21.0f); }

}  // namespace morvane::ui
