#pragma once
// The parameter area as data: three columns of rows, each with its title,
// widget, parameter ids, range toggle and lock id, and the positions of the
// rows and of the small widgets placed against them. The drawing code walks
// these tables and draws each row's widget.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/widgets/host_calls.hpp"

namespace morvane::ui {

enum class RowWidget : std::uint8_t { Slider, RangeSlider, IntSlider };
// What a row draws besides its slider.
enum class RowExtra : std::uint8_t { None, DensityModeButton, RangeLock, AttackCurve, ReleaseCurve, QuantFileRow };

struct PanelRow {
  std::string_view title;
  RowWidget widget;
  std::string_view value_id;          // the slider's parameter (the low end of a range)
  std::string_view range_id = {};     // range rows: the high end
  std::string_view toggle_id = {};    // range rows: the range toggle
  std::string_view lock_id = {};      // range rows: id text of the lock toggle
  bool file_count = false;            // Sound File: readouts show file indices
  bool editable = true;               // the readout can be typed into
  RowExtra extra = RowExtra::None;
  std::string_view curve_id = {};     // Attack / Release: the curve parameter
};

// Columns 0 (timing), 1 (shape), 2 (sound). The density row holds Density;
// `density_row` says what it shows in either density mode.
std::span<const PanelRow> panel_column(int column);
inline constexpr int kPanelColumns = 3;

inline constexpr std::string_view kMorphEnabledId = "mrpen";
inline constexpr std::string_view kDensityModeId = "denstg";
inline constexpr std::string_view kMaxVoicesId = "mxvoizz";

// Density Mode Toggle on: grains per bar, the row shows Bar Division.
struct DensityRow {
  std::string_view title;
  std::string_view value_id;
};
DensityRow density_row(bool density_mode_on);

// The "Q" button's click: one complete gesture on Density Mode Toggle.
HostCalls density_mode_switch_calls(bool density_mode_on);

// Geometry. Rows are 30 high, 230 wide (Sound File 240).
inline constexpr float kRowHeight = 30.0f;
float row_width(const PanelRow& row);

struct PanelSpacing {
  float item_x = 8.0f;  // the toolkit's item spacing
  float row_gap = 5.0f;  // vertical spacing the columns set
};
inline constexpr float kAreaTopSpace = 55.0f;
inline constexpr float kFirstColumnSpace = 50.0f;
inline constexpr float kColumnGap = 20.0f;

// Left edges of the three columns for a row starting at `left`.
std::array<float, kPanelColumns> column_lefts(float left, PanelSpacing spacing = {});

// Where one row's title and slider go within a column starting at (left, top),
// given the height of a title line.
struct RowPlacement {
  Rect title;
  Rect slider;
};
std::vector<RowPlacement> column_rows(int column, float left, float top, float title_height,
                                      PanelSpacing spacing = {});

// Small widgets placed left of a row, taking no layout space.
Rect density_button_rect(const Rect& row);  // "Q": 22.5 square, 5 points left
Rect range_lock_rect(const Rect& row);      // lock: 21 square, 5 points left

// Look of the row frame.
inline constexpr float kRowRounding = 3.0f;

}  // namespace morvane::ui
