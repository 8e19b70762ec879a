#pragma once
// The parameter area as data: three columns of rows, each with its title,
// widget, parameters, range toggle and lock id, and the positions of the
// rows and of the small widgets placed against them. The drawing code walks
// these tables and draws each row's widget. Rows name their parameters by
// member (`param_ref`), so an id is never restated here, and every row is
// checked for what its widget needs when this compiles.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "plugin/top_level_parameters.hpp"
#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/gestures.hpp"

namespace morvane::ui {

enum class RowWidget : std::uint8_t { Slider, RangeSlider, IntSlider };
// What a row draws besides its slider.
enum class RowExtra : std::uint8_t { None, DensityModeButton, RangeLock, AttackCurve, ReleaseCurve, QuantFileRow };

using FloatRef = ParamRef<framework::FloatParameter>;
using IntRef = ParamRef<framework::IntParameter>;
using BoolRef = ParamRef<framework::BoolParameter>;

struct PanelRow {
  std::string_view title;
  RowWidget widget;
  FloatRef value = {};             // Slider, RangeSlider: the slider's parameter (the low end of a range)
  IntRef int_value = {};           // IntSlider: its parameter
  FloatRef range = {};             // range rows: the high end
  BoolRef toggle = {};             // range rows: the range toggle
  std::string_view lock_id = {};   // range rows: id text of the lock toggle
  bool file_count = false;         // Sound File: readouts show file indices
  bool editable = true;            // the readout can be typed into
  RowExtra extra = RowExtra::None;
  IntRef curve = {};               // Attack / Release: the curve parameter
};

// What a row lacks (or holds in excess) for its widget and extra, or nothing
// when it is whole. The columns are checked with this at compile time.
constexpr std::optional<std::string_view> row_fault(const PanelRow& row) {
  const bool range = row.widget == RowWidget::RangeSlider;
  if (row.widget == RowWidget::IntSlider) {
    if (!row.int_value) return "an integer slider row names no integer parameter";
    if (row.value) return "an integer slider row names a float parameter";
  } else {
    if (!row.value) return "a slider row names no parameter";
    if (row.int_value) return "a float slider row names an integer parameter";
  }
  if (range && !row.range) return "a range row names no range parameter";
  if (range && !row.toggle) return "a range row names no range toggle";
  if (!range && (row.range || row.toggle)) return "a single-value row names a range parameter";
  const bool lock = row.extra == RowExtra::RangeLock;
  if (lock != range || (lock && row.lock_id.empty())) return "a range lock goes with a range row and its lock id";
  const bool curve = row.extra == RowExtra::AttackCurve || row.extra == RowExtra::ReleaseCurve;
  if (curve != static_cast<bool>(row.curve)) return "a curve picker goes with a curve parameter";
  return std::nullopt;
}

// Columns 0 (timing), 1 (shape), 2 (sound). The density row holds Density;
// `density_row` says what it shows in either density mode.
std::span<const PanelRow> panel_column(int column);
inline constexpr int kPanelColumns = 3;

inline constexpr BoolRef kMorphEnabled = param_ref(&GrainParams::mrpen);
inline constexpr BoolRef kDensityMode = param_ref(&GrainParams::denstg);
inline constexpr IntRef kMaxVoices = param_ref(&GrainParams::mxvoizz);

// Density Mode Toggle on: grains per bar, the row shows Bar Division.
struct DensityRow {
  std::string_view title;
  FloatRef value;
};
DensityRow density_row(bool density_mode_on);

// The "Q" button's click: one complete gesture on Density Mode Toggle.
void switch_density_mode(GestureTracker& setter, bool density_mode_on);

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
