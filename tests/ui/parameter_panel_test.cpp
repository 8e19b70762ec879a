/*
 * Checks the parameter panel's row tables against the parameter set: every id a row names exists
 * in GrainParams and appears once, and row_fault names each way a row can lack the parameters its
 * widget draws. Layout helpers are checked at fixed pixel values for column edges, row rectangles
 * and the small widgets left of a row. The density row's Q button is checked to switch the mode as
 * one begin/set/end gesture. Hint keys and tooltips are checked for their placeholder fallback,
 * and the voice counter for its text and colour thresholds.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/widgets/hints.hpp"
#include "ui/parameter_panel/panel_rows.hpp"
#include "ui/parameter_panel/voice_count.hpp"
#include "widget_driver.hpp"

namespace morvane {
namespace {

using testing::call_texts;

TEST(PanelRows, EveryLiveParameterOnceWithItsWidget) {
  GrainParams p;
  std::set<std::string> known;
  // Every id in the parameter table, so a row naming an id the table lacks fails here.
  for (const auto& e : p.parameter_table()) known.insert(e.id);
  std::set<std::string_view> shown;
  std::set<std::string_view> locks;
  for (int c = 0; c < ui::kPanelColumns; ++c) {
    for (const ui::PanelRow& row : ui::panel_column(c)) {
      // A row has up to five parameter slots and an empty id marks an unused one. Inserting into
      // `shown` fails on a second sight, so no id may appear twice in one row or in two rows.
      for (const auto id : {row.value.id, row.int_value.id, row.range.id, row.toggle.id, row.curve.id}) {
        if (id.empty()) continue;
        EXPECT_TRUE(known.count(std::string(id))) << id;
        EXPECT_TRUE(shown.insert(id).second) << id;
      }
      EXPECT_EQ(ui::row_fault(row), std::nullopt) << row.title;
      // A lock id is present exactly when the row carries the RangeLock extra.
      EXPECT_EQ(row.extra == ui::RowExtra::RangeLock, !row.lock_id.empty()) << row.title;
      if (!row.lock_id.empty()) locks.insert(row.lock_id);
      // Integer sliders are the rows that are not editable; every other widget must be editable.
      EXPECT_EQ(row.editable, row.widget != ui::RowWidget::IntSlider) << row.title;
    }
  }
  // The live parameters less On/Off, the density mode and Bar Division (the
  // density row's other value), Morph Slider, Morph Enabled and the two
  // active snapshots.
  EXPECT_EQ(shown.size(), 30u);
  EXPECT_EQ(locks, (std::set<std::string_view>{"source_r_lock", "rate_r_lock", "pan_r_lock", "dist_r_lock",
                                                "amp_r_lock", "dur_r_lock", "play_r_lock"}));
  EXPECT_EQ(ui::panel_column(0)[2].title, "Sound File");
  EXPECT_EQ(ui::panel_column(1)[2].curve.id, "attcur");
  // `of` resolves to the member inside the given params object, compared by address rather than by
  // value.
  EXPECT_EQ(&ui::panel_column(1)[2].curve.of(p), &p.attcur);
  EXPECT_EQ(ui::panel_column(2)[3].title, "Pitch Quant");
}

// Every way a row can miss what its widget draws is named; the columns hold
// none of them (they would not compile).
TEST(PanelRows, ARowWithoutItsParametersIsRefused) {
  using G = GrainParams;
  using ui::RowExtra;
  using ui::RowWidget;
  // The positional fields of the rows below run title, widget, value, integer value, range,
  // toggle, lock id, two flags, extra and curve.
  constexpr auto value = param_ref(&G::rate);
  constexpr auto range = param_ref(&G::ratrng);
  constexpr auto toggle = param_ref(&G::rateon);
  constexpr auto curve = param_ref(&G::attcur);
  constexpr auto quant = param_ref(&G::quant);
  struct Case {
    ui::PanelRow row;
    std::optional<std::string_view> fault;
  } cases[] = {
      {{"Rate", RowWidget::Slider}, "a slider row names no parameter"},
      {{"Rate", RowWidget::Slider, value, quant}, "a float slider row names an integer parameter"},
      {{"Quant", RowWidget::IntSlider}, "an integer slider row names no integer parameter"},
      {{"Quant", RowWidget::IntSlider, value, quant}, "an integer slider row names a float parameter"},
      {{"Rate", RowWidget::RangeSlider, value, {}, {}, toggle, "l", false, true, RowExtra::RangeLock},
       "a range row names no range parameter"},
      {{"Rate", RowWidget::RangeSlider, value, {}, range, {}, "l", false, true, RowExtra::RangeLock},
       "a range row names no range toggle"},
      {{"Rate", RowWidget::Slider, value, {}, range, toggle}, "a single-value row names a range parameter"},
      {{"Rate", RowWidget::RangeSlider, value, {}, range, toggle},
       "a range lock goes with a range row and its lock id"},
      {{"Rate", RowWidget::RangeSlider, value, {}, range, toggle, {}, false, true, RowExtra::RangeLock},
       "a range lock goes with a range row and its lock id"},
      {{"Attack", RowWidget::Slider, value, {}, {}, {}, {}, false, true, RowExtra::AttackCurve},
       "a curve picker goes with a curve parameter"},
      {{"Rate", RowWidget::Slider, value, {}, {}, {}, {}, false, true, RowExtra::None, curve},
       "a curve picker goes with a curve parameter"},
      {{"Rate", RowWidget::RangeSlider, value, {}, range, toggle, "l", false, true, RowExtra::RangeLock}, std::nullopt},
      {{"Attack", RowWidget::Slider, value, {}, {}, {}, {}, false, true, RowExtra::ReleaseCurve, curve}, std::nullopt},
      {{"Quant", RowWidget::IntSlider, {}, quant}, std::nullopt},
  };
  // Each faulty case must give its exact message; the last three are well formed and must give
  // nullopt.
  for (const Case& c : cases) EXPECT_EQ(ui::row_fault(c.row), c.fault) << c.row.title;
}

TEST(PanelRows, SoundFileRowIsTheWideOne) {
  for (int c = 0; c < ui::kPanelColumns; ++c)
    for (const ui::PanelRow& row : ui::panel_column(c))
      EXPECT_EQ(ui::row_width(row), row.title == "Sound File" ? 240.0f : 230.0f) << row.title;
}

TEST(PanelRows, ColumnsAndRowsArePlacedInOrder) {
  // With 8 passed in, the three columns start at 58, 326 and 584.
  EXPECT_EQ(ui::column_lefts(8.0f), (std::array<float, 3>{58.0f, 326.0f, 584.0f}));
  // A requested title height of 13 is raised to 15. Each row is a 15 title, a 5 gap, a 30 slider
  // and a 5 gap, so 55 per row: row 1's title starts at 100 + 55 = 155, and row 4's slider ends at
  // 100 + 5 * 55 - 5 = 370.
  const auto rows = ui::column_rows(1, 326.0f, 100.0f, 13.0f);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].title, ui::Rect::from_size(326.0f, 100.0f, 230.0f, 15.0f));  // titles are at least 15 high
  EXPECT_EQ(rows[0].slider, ui::Rect::from_size(326.0f, 120.0f, 230.0f, 30.0f));
  EXPECT_EQ(rows[1].title.min.y, 155.0f);
  EXPECT_EQ(rows[4].slider.max.y, 100.0f + 5 * (15 + 5 + 30 + 5) - 5);
}

TEST(PanelRows, SmallWidgetsSitLeftOfTheirRow) {
  const ui::Rect row{58.0f, 120.0f, 288.0f, 150.0f};
  // For a row from y 120 to 150 (centre 135), the density button is 22.5 square and the range lock
  // 21 square, both centred on 135 and ending at x 53, five left of the row's 58.
  EXPECT_EQ(ui::density_button_rect(row), (ui::Rect{30.5f, 123.75f, 53.0f, 146.25f}));
  EXPECT_EQ(ui::range_lock_rect(row), (ui::Rect{32.0f, 124.5f, 53.0f, 145.5f}));
}

TEST(DensityRow, TheQButtonSwitchesTheModeAsOneGesture) {
  EXPECT_EQ(ui::density_row(false).title, "Density");
  EXPECT_EQ(ui::density_row(false).value.id, "densty");
  EXPECT_EQ(ui::density_row(true).title, "Bar Division");
  EXPECT_EQ(ui::density_row(true).value.id, "bardiv");
  // `heard` records the calls the tracker receives. Passing true writes denstg 0 and passing false
  // writes 1, each wrapped in its own begin and end.
  const auto switched = [](bool on) {
    return call_texts(testing::heard([&](ui::GestureTracker& t) { ui::switch_density_mode(t, on); }));
  };
  EXPECT_EQ(switched(true), (std::vector<std::string>{"begin denstg", "set denstg 0", "end denstg"}));
  EXPECT_EQ(switched(false), (std::vector<std::string>{"begin denstg", "set denstg 1", "end denstg"}));
}

TEST(Hints, TitlesKeysAndTexts) {
  // For these two titles, the label puts two spaces between the words.
  EXPECT_EQ(ui::parameter_label_text("Density Scatter"), "Density  Scatter");
  EXPECT_EQ(ui::parameter_label_text("Duration Scaling"), "Duration  Scaling");
  EXPECT_EQ(ui::hint_key("Rate", true), "Rate Range");
  EXPECT_EQ(ui::hint_key("Rate", false), "Rate");
  EXPECT_EQ(ui::hint_key("Sound File", true), "Sound File Range");

  EXPECT_EQ(ui::tooltip_for("Pan"), "The stereo panning of the grains.");
  EXPECT_EQ(ui::tooltip_for("Gain"), "Gain applied to the output signal.");
  // Lookup is exact: a lower-case title, an unknown range key and the empty string all fall back
  // to the placeholder.
  EXPECT_EQ(ui::tooltip_for("gain"), "Placeholder tooltip text");
  EXPECT_EQ(ui::tooltip_for("Transpose Range"), "Placeholder tooltip text");
  EXPECT_EQ(ui::tooltip_for(""), "Placeholder tooltip text");

  // Every row title and its range key has a text of its own.
  std::set<std::string_view> texts;
  for (int c = 0; c < ui::kPanelColumns; ++c) {
    for (const ui::PanelRow& row : ui::panel_column(c)) {
      for (const bool range_on : {false, true}) {
        // A range key exists only for rows with a range toggle.
        if (range_on && !row.toggle) continue;
        const auto text = ui::tooltip_for(ui::hint_key(row.title, range_on));
        EXPECT_NE(text, "Placeholder tooltip text") << row.title;
        texts.insert(text);
      }
    }
  }
  for (const char* key : {"Bar Division", "Attack Curve", "Release Curve", "Snapshots"}) {
    EXPECT_NE(ui::tooltip_for(key), "Placeholder tooltip text") << key;
    texts.insert(ui::tooltip_for(key));
  }
  // Counts distinct texts, so keys that shared one text would bring the count below 25.
  EXPECT_EQ(texts.size(), 25u);
  // The Snapshots text holds the given UTF-8 symbol in parentheses.
  EXPECT_TRUE(ui::tooltip_for("Snapshots").find("(\xE2\x8A\x95)") != std::string_view::npos);
}

TEST(VoiceCount, ColourThresholds) {
  struct Case {
    std::uint32_t active;
    std::int32_t max;
    const char* text;
    ui::Color32 colour;
  } cases[] = {
      {47, 64, "47 / 64", {250, 248, 242}},
      {48, 64, "48 / 64", {232, 180, 100}},  // exactly three quarters
      {63, 64, "63 / 64", {232, 180, 100}},
      {64, 64, "64 / 64", {255, 60, 60}},    // exactly full
      {70, 64, "70 / 64", {255, 60, 60}},
      {5, 0, "5 / 0", {250, 248, 242}},      // no maximum: usage 0
      {0, 1, "0 / 1", {250, 248, 242}},
  };
  for (const auto& c : cases) {
    const ui::VoiceCountDisplay d = ui::voice_count_display(c.active, c.max);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.colour, c.colour) << c.text;
  }
  EXPECT_FLOAT_EQ(ui::voice_count_display(48, 64).usage, 0.75f);
  EXPECT_FLOAT_EQ(ui::voice_count_display(5, 0).usage, 0.0f);
}

}  // namespace
}  // namespace morvane
