// The drawn sliders, readouts, curve picker and parameter area under
// synthetic input, as the host sees their changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

#include "editor/headless.hpp"
#include "ui/parameter_panel/parameter_area.hpp"
#include "ui/widgets/curve_picker.hpp"
#include "ui/widgets/slider_widgets.hpp"
#include "ui/widgets/widget_bridge.hpp"

namespace morvane::testing {
namespace {

using Calls = std::vector<std::string>;

std::string set_call(std::string_view id, float value) { return fmt::format("set {} {}", id, value); }

std::size_t count_of(const Calls& calls, const std::string& call) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// One row frame at (100, 100): the slider's track runs 100..260 x 100..130,
// its readout starts 8 points right of it.
struct SliderScene {
  WidgetHarness h;
  GrainParamsHandle params = new_grain_params();
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(params);
  ui::SliderParam density{"densty", params->densty};
  const std::optional<std::string> morph{"mrpen"};
  SliderScene() {
    h.tracker.set_host(host);
    params->mrpen.set_plain_value(true);
  }

  void draw() {
    h.frame([&](ui::Ui& ui) {
      ui.child_at(ui::Rect(100, 100, 740, 600), ui::Direction::TopDown, ui::Align::Min, [&](ui::Ui& region) {
        ui::apply_row_style(region);
        region.horizontal([&](ui::Ui& row) { ui::value_slider(row, density, h.tracker, morph, true); });
      });
    });
  }
  void at(ui::Point pointer, bool primary) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    draw();
  }
  void click(ui::Point pointer) {
    at(pointer, false);
    at(pointer, true);
    at(pointer, false);
  }
  // Lets the double-click time pass.
  void pause() {
    h.input.dt = 1.0f;
    at(h.input.pointer, false);
    h.input.dt = 1.0f / 60.0f;
  }
  float normalized_at(float x) const { return density.snapped((x - 100.0f) / 160.0f); }
};

TEST(DrawnSlider, APressSetsTheValueAtOnceWithoutAGesture) {
  SliderScene s;
  s.at({140, 115}, false);
  s.at({140, 115}, true);
  EXPECT_EQ(s.host->calls(), (Calls{set_call("densty", s.normalized_at(140))}));
  s.at({140, 115}, false);  // the click sends nothing more: the value is already there
  EXPECT_EQ(s.host->calls().size(), 1u);
}

TEST(DrawnSlider, DragStartSwitchesMorphOffThenOneGestureToTheEnd) {
  SliderScene s;
  s.at({140, 115}, false);
  s.at({140, 115}, true);
  s.at({170, 115}, true);  // past the drag threshold
  s.at({200, 115}, true);
  s.at({200, 115}, false);
  const Calls expected{set_call("densty", s.normalized_at(140)),
                       "begin mrpen",
                       set_call("mrpen", 0.0f),
                       "end mrpen",
                       "begin densty",
                       set_call("densty", s.normalized_at(170)),
                       set_call("densty", s.normalized_at(200)),
                       "end densty"};
  EXPECT_EQ(s.host->calls(), expected);
  EXPECT_FALSE(s.params->mrpen.value());
}

TEST(DrawnSlider, CtrlPressAndDoubleClickSetTheDefault) {
  SliderScene s;
  const float fallback = s.params->densty.default_normalized_value();
  s.click({230, 115});
  ASSERT_NE(s.params->densty.normalized_value(), fallback);
  s.pause();
  s.h.input.ctrl = true;
  s.at({230, 115}, true);
  s.h.input.ctrl = false;
  EXPECT_EQ(s.host->calls().back(), set_call("densty", fallback));
  s.at({230, 115}, false);
  s.pause();

  s.click({120, 115});
  ASSERT_NE(s.params->densty.normalized_value(), fallback);
  s.click({120, 115});  // the second press of a double click
  EXPECT_EQ(s.host->calls().back(), set_call("densty", fallback));
}

TEST(DrawnReadout, EnterAppliesTheTypedValueEscapeDiscardsIt) {
  SliderScene s;
  const ui::Point readout(275, 115);
  s.click(readout);
  s.at({0, 0}, false);  // the field shows and takes the focus
  s.h.input.typed = "12";
  s.at({0, 0}, false);
  s.h.input.enter = true;
  s.at({0, 0}, false);
  s.h.input.enter = false;
  const float typed = s.density.snapped(*s.params->densty.text_to_normalized("12"));
  EXPECT_EQ(s.host->calls(), (Calls{"begin mrpen", set_call("mrpen", 0.0f), "end mrpen", "begin densty",
                                    set_call("densty", typed), "end densty"}));
  EXPECT_FLOAT_EQ(s.params->densty.normalized_value(), typed);

  // Escape closes the field and nothing is sent; the readout answers again.
  const std::size_t before = s.host->calls().size();
  s.at({0, 0}, false);
  s.click(readout);
  s.at({0, 0}, false);
  s.h.input.typed = "3";
  s.at({0, 0}, false);
  s.h.input.escape = true;
  s.at({0, 0}, false);
  s.h.input.escape = false;
  s.at({0, 0}, false);
  EXPECT_EQ(s.host->calls().size(), before);
  EXPECT_FLOAT_EQ(s.params->densty.normalized_value(), typed);
}

TEST(DrawnRangeSlider, AGestureEndsInTheFrameTheSliderIsNoLongerDrawn) {
  SliderScene s;
  const ui::SliderParam pan("pan", s.params->pan), range("panrng", s.params->panrng);
  bool drawn = true;
  auto frame = [&](ui::Point pointer, bool primary) {
    s.h.input.pointer = pointer;
    s.h.input.primary = primary;
    s.h.frame([&](ui::Ui& ui) {
      ui.child_at(ui::Rect(100, 100, 740, 600), ui::Direction::TopDown, ui::Align::Min, [&](ui::Ui& region) {
        ui::apply_row_style(region);
        if (drawn)
          region.horizontal([&](ui::Ui& row) {
            ui::range_slider(row, pan, range, true, std::nullopt, s.h.tracker, s.morph);
          });
      });
    });
  };
  frame({180, 115}, false);
  frame({180, 115}, true);
  frame({200, 115}, true);
  const Calls dragging = s.host->calls();
  ASSERT_GE(count_of(dragging, "begin pan") + count_of(dragging, "begin panrng"), 1u);
  drawn = false;
  frame({210, 115}, true);
  const Calls after = s.host->calls();
  EXPECT_EQ(count_of(after, "begin pan"), count_of(after, "end pan"));
  EXPECT_EQ(count_of(after, "begin panrng"), count_of(after, "end panrng"));
  frame({210, 115}, false);
  EXPECT_EQ(s.host->calls().size(), after.size());
}

// Two pickers as the panel draws them, against sliders at (200, 200) and (200, 260).
struct CurveScene {
  WidgetHarness h;
  GrainParamsHandle params = new_grain_params();
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(params);
  ui::CurveTextures textures;
  CurveScene() { h.tracker.set_host(host); }

  void at(ui::Point pointer, bool primary) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.frame([&](ui::Ui& ui) {
      const ui::SliderParam attack("attcur", params->attcur), release("relcur", params->relcur);
      ui::CurvePictures pictures{h.context, ui::load_curve_images(), textures};
      ui::curve_selector_slot(ui, attack, h.tracker, pictures, ui::Rect(200, 200, 430, 230), false, false);
      ui::curve_selector_slot(ui, release, h.tracker, pictures, ui::Rect(200, 260, 430, 290), true, false);
    });
  }
  void click(ui::Point pointer) {
    at(pointer, false);
    at(pointer, true);
    at(pointer, false);
  }
  // Cell of curve n in the attack popup: under the button (172.5, 203.75,
  // 22.5 square), inside the popup's 6-point margin, 50 points per cell.
  static ui::Point cell(int n) {
    const int row = (n - 1) / 5, column = (n - 1) % 5;
    return {172.5f + 6.0f + 50.0f * column + 20.0f, 226.25f + 6.0f + 50.0f * row + 20.0f};
  }
};

TEST(DrawnCurvePicker, TenTexturesUploadedOnceForBothPickers) {
  CurveScene s;
  s.at({0, 0}, false);
  s.at({0, 0}, false);
  ASSERT_EQ(s.h.context.uploads.size(), 10u);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(s.h.context.uploads[n - 1], fmt::format("curve_{}", n));
}

TEST(DrawnCurvePicker, ChoosingACurveSendsOneGestureEvenWhenItIsTheCurrentOne) {
  CurveScene s;
  const int current = s.params->attcur.value();
  s.click({180, 215});  // the attack button opens its popup
  ASSERT_TRUE(s.h.toolkit.open_popup.has_value());
  s.click(CurveScene::cell(current));
  const float n = s.params->attcur.preview_normalized(current);
  EXPECT_EQ(s.host->calls(), (Calls{"begin attcur", set_call("attcur", n), "end attcur"}));
  EXPECT_FALSE(s.h.toolkit.open_popup.has_value());

  s.click({180, 215});
  s.click(CurveScene::cell(7));
  EXPECT_EQ(s.params->attcur.value(), 7);
}

// The whole area at the panel's origin (8, 8): the density row's track runs
// from x 58 and y 8 + 55 (space) + 18 (title row) + 5 (spacing).
// Rows follow every 58 points (title row, spacing, 30-point row, spacing);
// the columns start at x 58, 326 and 584.
struct AreaScene {
  WidgetHarness h;
  GrainParamsHandle params = new_grain_params();
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(params);
  FileCount files;
  ui::CurveTextures textures;
  bool hints = false;
  AreaScene() { h.tracker.set_host(host); }
  static constexpr float kTrackTop = 8.0f + 55.0f + 18.0f + 5.0f;
  static constexpr float kRowPitch = 58.0f;
  static constexpr float kColumns[3] = {58.0f, 326.0f, 584.0f};

  void at(ui::Point pointer, bool primary) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.frame([&](ui::Ui& ui) {
      ui::PanelInputs in{*params, h.tracker, files, hints, {h.context, ui::load_curve_images(), textures}, {}};
      ui::parameter_area(ui, in);
    });
  }
  void click(ui::Point pointer) {
    at(pointer, false);
    at(pointer, true);
    at(pointer, false);
  }
  // The index of the first draw list holding a vertex of `colour`, or -1.
  int list_with(ImU32 colour) {
    ui::ContextScope scope(h.context.imgui());
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i)
      for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
        if (v.col == colour) return i;
    return -1;
  }
  // Every tooltip shown in the last frame.
  std::vector<ui::Rect> tooltips() {
    ui::ContextScope scope(h.context.imgui());
    std::vector<ui::Rect> out;
    for (const ImGuiWindow* w : GImGui->Windows)
      if (w->Active && !w->Hidden && std::string_view(w->Name).starts_with("##tooltip_"))
        out.emplace_back(ui::from_im(w->Pos), ui::Point(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
    return out;
  }
};

TEST(DrawnParameterArea, HintTooltipsStayInsideTheWindow) {
  AreaScene s;
  s.hints = true;
  const ui::Rect window(0, 0, 840, 700);
  struct Hover {
    const char* title;
    ui::Point at;
  };
  const Hover hovers[] = {
      {"Start Position (third column)", {AreaScene::kColumns[2] + 20.0f, 70.0f}},
      {"Pitch Quant (third column, long)", {AreaScene::kColumns[2] + 20.0f, 70.0f + 3.0f * AreaScene::kRowPitch}},
      {"Sound File (first column)", {AreaScene::kColumns[0] + 20.0f, 70.0f + 2.0f * AreaScene::kRowPitch}},
  };
  for (const Hover& hover : hovers) {
    SCOPED_TRACE(hover.title);
    for (int i = 0; i < 20; ++i) s.at(hover.at, false);  // rests past the tooltip delay
    const std::vector<ui::Rect> shown = s.tooltips();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(window.contains(shown[0])) << shown[0].min.x << "," << shown[0].min.y << " " << shown[0].max.x << ","
                                           << shown[0].max.y;
    EXPECT_FALSE(shown[0].contains(hover.at));  // beside the pointer
    s.at({0, 0}, false);
  }
}

TEST(DrawnParameterArea, TheReadoutBeingEditedIsDrawnAboveTheNextColumn) {
  AreaScene s;
  // Density's readout, 8 points right of its 160-point track.
  const ui::Point readout(AreaScene::kColumns[0] + 175.0f, AreaScene::kTrackTop + 15.0f);
  s.click(readout);
  s.at({0, 0}, false);  // the field shows, 90 points wide, reaching into the lock of column 2
  const int field = s.list_with(ui::to_straight(ui::kEntryFieldBackground));
  const int panel = s.list_with(ui::to_straight(s.h.toolkit.style.visuals.panel_fill));
  ASSERT_GE(field, 0);
  ASSERT_GE(panel, 0);
  EXPECT_GT(field, panel);  // drawn after everything of the panel, the next column's lock included
}

TEST(DrawnParameterArea, StackedRangeReadoutsKeepTheirTextInsideTheRow) {
  AreaScene s;
  // Rate's range on, both ends at their widest texts ("-48.000" and "48.000").
  s.params->rateon.set_plain_value(true);
  s.params->rate.set_normalized_value(0.0f);
  s.params->ratrng.set_normalized_value(1.0f);
  s.at({0, 0}, false);
  s.at({0, 0}, false);
  const float row_top = AreaScene::kTrackTop + 3.0f * AreaScene::kRowPitch;
  const ui::Rect row(AreaScene::kColumns[0], row_top, AreaScene::kColumns[0] + 230.0f, row_top + 30.0f);
  // The row's outline hugs its content; the readouts' text must stay inside it.
  const ImU32 text = ui::to_straight(ui::Color32::rgb(250, 248, 242));
  const ImU32 outline = ui::to_straight(ui::Color32::rgb(65, 70, 78));
  ui::ContextScope scope(s.h.context.imgui());
  const ImDrawData* data = ImGui::GetDrawData();
  float outline_right = row.min.x, text_right = row.min.x, text_left = row.max.x;
  int inside = 0;
  for (int i = 0; i < data->CmdListsCount; ++i)
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
      if (v.pos.y < row.min.y + 1.0f || v.pos.y > row.max.y - 1.0f || v.pos.x > row.max.x + 10.0f) continue;
      if (v.col == outline) outline_right = std::max(outline_right, v.pos.x);
      if (v.col == text && v.pos.x > row.min.x + 160.0f) {
        text_right = std::max(text_right, v.pos.x);
        text_left = std::min(text_left, v.pos.x);
        ++inside;
      }
    }
  EXPECT_GT(outline_right, row.min.x + 160.0f);
  EXPECT_LT(text_right, outline_right);
  EXPECT_LE(outline_right, row.max.x);  // within the row's 230 points: nothing else moves
  // The row has room for the widest text at its full size: the box grew, the text did not shrink.
  const float widest = ui::text_size(s.h.toolkit.fonts, "-48.000", {ui::kEntryFontSize, ui::FontFamily::Monospace}).x;
  EXPECT_GE(text_right - text_left, widest - 1.0f);
  EXPECT_GT(inside, 0);
}

TEST(DrawnParameterArea, DensitySwappedForBarDivisionEndsTheOpenGestureInThatFrame) {
  AreaScene s;
  const float y = AreaScene::kTrackTop + 15.0f;
  s.at({100, y}, false);
  s.at({100, y}, true);
  s.at({130, y}, true);
  ASSERT_EQ(count_of(s.host->calls(), "begin densty"), 1u);
  ASSERT_EQ(count_of(s.host->calls(), "end densty"), 0u);

  s.params->denstg.set_plain_value(true);  // automation switches to grains per bar
  s.at({140, y}, true);
  EXPECT_EQ(count_of(s.host->calls(), "end densty"), 1u);
  s.at({150, y}, true);
  s.at({150, y}, false);
  const Calls calls = s.host->calls();
  EXPECT_EQ(count_of(calls, "end densty"), 1u);
  for (const std::string& call : calls) EXPECT_EQ(call.find("bardiv"), std::string::npos) << call;
}

}  // namespace
}  // namespace morvane::testing
