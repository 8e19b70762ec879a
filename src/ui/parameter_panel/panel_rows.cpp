#include "ui/parameter_panel/panel_rows.hpp"

#include <algorithm>

namespace morvane::ui {
namespace {

constexpr float kNarrowRow = 230.0f;
constexpr float kWideRow = 240.0f;
constexpr float kTitleMinHeight = 15.0f;

constexpr PanelRow range_row(std::string_view title, std::string_view value, std::string_view range,
                             std::string_view toggle, std::string_view lock, bool file_count = false) {
  return {title, RowWidget::RangeSlider, value, range, toggle, lock, file_count, true, RowExtra::RangeLock, {}};
}
constexpr PanelRow slider_row(std::string_view title, std::string_view value, RowExtra extra = RowExtra::None,
                              std::string_view curve = {}) {
  return {title, RowWidget::Slider, value, {}, {}, {}, false, true, extra, curve};
}

constexpr std::array kTiming{
    slider_row("Density", "densty", RowExtra::DensityModeButton),
    slider_row("Density Scatter", "densca"),
    range_row("Sound File", "source", "srcrng", "srcon", "source_r_lock", true),
    range_row("Rate", "rate", "ratrng", "rateon", "rate_r_lock"),
    range_row("Pan", "pan", "panrng", "panon", "pan_r_lock"),
};
constexpr std::array kShape{
    range_row("Distance", "distnc", "disrng", "dison", "dist_r_lock"),
    range_row("Amp", "amp", "amprng", "ampon", "amp_r_lock"),
    slider_row("Attack", "attack", RowExtra::AttackCurve, "attcur"),
    slider_row("Release", "releas", RowExtra::ReleaseCurve, "relcur"),
    range_row("Duration Scaling", "dursca", "dursmx", "duron", "dur_r_lock"),
};
constexpr std::array kSound{
    range_row("Start Position", "pstart", "psrng", "psron", "play_r_lock"),
    slider_row("Transpose", "transp"),
    slider_row("Gain", "gain"),
    PanelRow{"Pitch Quant", RowWidget::IntSlider, "quant", {}, {}, {}, false, false, RowExtra::QuantFileRow, {}},
};

}  // namespace

std::span<const PanelRow> panel_column(int column) {
  switch (column) {
    case 0: return kTiming;
    case 1: return kShape;
    case 2: return kSound;
    default: return {};
  }
}

DensityRow density_row(bool density_mode_on) {
  if (density_mode_on) return {"Bar Division", "bardiv"};
  return {"Density", "densty"};
}

HostCalls density_mode_switch_calls(bool density_mode_on) {
  HostCalls calls;
  complete_gesture(calls, kDensityModeId, density_mode_on ? 0.0f : 1.0f);
  return calls;
}

float row_width(const PanelRow& row) { return row.file_count ? kWideRow : kNarrowRow; }

std::array<float, kPanelColumns> column_lefts(float left, PanelSpacing spacing) {
  std::array<float, kPanelColumns> lefts{};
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
  return Rect::from_size(row.min.x - 27.5f, row.centre_y() - 11.25f, 22.5f, 22.5f);
}

Rect range_lock_rect(const Rect& row) { return Rect::from_size(row.min.x - 26.0f, row.centre_y() - 10.5f, 21.0f, 21.0f); }

}  // namespace morvane::ui
