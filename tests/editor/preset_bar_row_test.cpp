// The preset bar as drawn, under synthetic input, against a temporary
// preset folder and a fake host. The bar is drawn in a region whose
// top-left is (100, 100); after its 70 points of space the row's line runs
// from y 170 to 188 and holds (x ranges; the 32-point items span y 163-195):
//   previous 265-293, next 305-333, name field 351-611, Save 629-729,
//   "..." 743-775, hints switch 801-829.8 (y 171.8-186.2)
// The list opens 4 points under the name field (rows from (357, 205), 22
// tall, 3 apart; the presets after the separator from y 264); the more menu
// 4 points under "...", right edges aligned (rows from (611, 205)).
#include <gtest/gtest.h>

#include "editor/headless.hpp"
#include "preset/metadata.hpp"
#include "support/dialog_capture.hpp"
#include "ui/preset_bar/preset_bar_row.hpp"
#include "ui/scripted_dialogs.hpp"

namespace morvane::testing {
namespace {
namespace fs = std::filesystem;

const ui::Point kPrevious(279, 179), kNext(319, 179), kName(480, 179), kSave(679, 179), kMore(759, 179),
    kHints(815, 179);
ui::Point listed_preset(int index) { return ui::Point(420, 275 + 25.0f * index); }
ui::Point menu_row(int index) { return ui::Point(680, 216 + 25.0f * index); }

class PresetBarScene : public ::testing::Test {
 protected:
  PresetBarScene() {
    fs::create_directories(folder);
    EXPECT_TRUE(ui::set_host_state_handle(*context.slot, host));
    h.tracker.set_host(host);
  }
  // Presets differ by their Amp, so the host's Amp tells which one loaded.
  void write_preset(const std::string& name, float amp) {
    HostState preset = framework_like_state();
    preset.params["amp"] = amp;
    ASSERT_TRUE(preset::write_preset_file(folder / name, preset, {}));
  }
  float host_amp() { return std::get<float>(host->state().params.at("amp")); }

  void frame(ui::Point pointer, bool primary, bool escape = false) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.input.escape = escape;
    h.frame([&](ui::Ui& ui) {
      ui.child_at(ui::Rect(100, top, 832, 692), ui::Direction::TopDown, ui::Align::Min,
                  [&](ui::Ui& inner) { ui::draw_preset_bar(inner, bar, hints); });
    });
  }
  void click(ui::Point at) {
    frame(at, false);
    frame(at, true);
    frame(at, false);
  }
  // Lets the commands started end, then draws a frame that notices it.
  void settle() {
    bar.wait_for_commands();
    frame({0, 0}, false);
  }
  bool list_open() { return h.toolkit.open_popup == ui::preset_list_popup_id(); }
  // The popup's toolkit window as last drawn.
  ui::Rect popup_rect(ui::WidgetId id) {
    ui::ContextScope scope(h.context.imgui());
    const ImGuiWindow* w = ImGui::FindWindowByName(ui::detail::window_name("popup", id).c_str());
    return w ? ui::Rect(ui::from_im(w->Pos), ui::Point(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y)) : ui::Rect();
  }
  bool menu_open() { return h.toolkit.open_popup == ui::preset_more_menu_id(); }

  FakeHome home;
  fs::path folder = home.presets();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  ui::PresetContext context{ui::new_host_state_slot(), std::make_shared<PersistedField>()};
  ui::PresetBar bar{context, new_grain_params()};
  WidgetHarness h;
  float top = 100.0f;  // of the bar's region
  bool hints = false;
  DialogCapture dialogs;
  ScriptedDialogs files;
};

TEST_F(PresetBarScene, ArrowsStepThroughTheFolderWrappingAround) {
  write_preset("A.mvp", 0.1f);
  write_preset("B.mvp", 0.2f);
  click(kNext);
  settle();
  EXPECT_EQ(host_amp(), 0.1f);
  EXPECT_EQ(bar.name_text(), "A");
  click(kPrevious);
  settle();
  EXPECT_EQ(host_amp(), 0.2f);
  EXPECT_EQ(bar.name_text(), "B");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetBarScene, TheNameFieldOpensTheListWhoseEntryLoadsAndCloses) {
  write_preset("A.mvp", 0.1f);
  write_preset("B.mvp", 0.2f);
  frame({0, 0}, false);
  EXPECT_TRUE(h.drew_colour(IM_COL32(28, 28, 31, 255)));  // the name field, "Init Patch"
  click(kName);
  ASSERT_TRUE(list_open());
  frame(kName, false);  // a new toolkit window shows from its second frame
  EXPECT_TRUE(h.drew_colour(ui::to_straight(ui::Color32::premultiplied(40, 31, 17, 45))));  // Init Patch selected
  click(listed_preset(1));
  EXPECT_FALSE(list_open());
  settle();
  EXPECT_EQ(host_amp(), 0.2f);
  EXPECT_EQ(bar.name_text(), "B");
  click(kName);
  click(kName);  // the button toggles it shut
  EXPECT_FALSE(list_open());
}

TEST_F(PresetBarScene, AnEmptyFolderSaysSoAndEscapeOrTheMoreMenuClosesTheList) {
  click(kName);
  ASSERT_TRUE(list_open());
  frame(kName, false);
  EXPECT_TRUE(h.drew_colour(ui::to_straight(ui::Color32::premultiplied(107, 106, 104, 110))));
  frame(kName, false, true);
  EXPECT_FALSE(list_open());
  click(kName);
  click(kMore);
  EXPECT_TRUE(menu_open());
  click(ui::Point(150, 500));  // anywhere else
  EXPECT_FALSE(menu_open());
}

TEST_F(PresetBarScene, SaveAsWritesThePresetAndRevertSaveWaitsForItsBackup) {
  files.choose({folder / "Pad.mvp"});
  click(kMore);
  ASSERT_TRUE(menu_open());
  click(menu_row(2));  // "Save As..."
  EXPECT_FALSE(menu_open());
  settle();
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].default_name, "untitled.mvp");
  EXPECT_TRUE(fs::exists(folder / "Pad.mvp"));
  EXPECT_EQ(bar.name_text(), "Pad");

  click(kMore);
  click(menu_row(3));  // "Revert Save" without a backup: disabled
  settle();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_FALSE(menu_open());

  click(kSave);  // over Pad.mvp: the old file becomes the backup
  settle();
  EXPECT_TRUE(fs::exists(folder / "Pad.mvp.bak"));
  click(kMore);
  const auto restored = host->restored().size();
  click(menu_row(3));
  settle();
  EXPECT_EQ(host->restored().size(), restored + 1);  // the revert loaded it
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetBarScene, ALongListScrollsWithinThreeHundredPoints) {
  for (int i = 0; i < 20; ++i) write_preset(fmt::format("P{:02}.mvp", i), static_cast<float>(i) / 100.0f);
  click(kName);
  frame(kName, false);
  ImGuiWindow* popup = nullptr;
  {
    ui::ContextScope scope(h.context.imgui());
    popup = ImGui::FindWindowByName(ui::detail::window_name("popup", ui::preset_list_popup_id()).c_str());
  }
  ASSERT_NE(popup, nullptr);
  EXPECT_LE(popup->Size.y, 264.0f - 199.0f + 300.0f + 6.0f + 1.0f);  // rows above, 300 of presets, margin
  const ui::Point last_visible(420, 264 + 290);
  for (int i = 0; i < 10; ++i) {
    h.input.wheel = -1.0f;
    frame(last_visible, false);
  }
  h.input.wheel = 0.0f;
  click(last_visible);
  settle();
  EXPECT_EQ(bar.name_text(), "P19");  // scrolled to the end: the last entry
}

// Drawn where the editor draws it, 460 points lower (the row's items span
// y 623-655), the popups have no room below their buttons.
TEST_F(PresetBarScene, AtTheBottomThePopupsOpenAboveTheirButtonsWhichCloseThemAndDoNothingElse) {
  top = 560.0f;
  const ui::Rect name_field(351, 623, 611, 655), more_button(743, 623, 775, 655);
  const ui::Rect window(0, 0, 840, 700);
  int written = 0;
  for (const int presets : {1, 3, 20}) {
    for (; written < presets; ++written) write_preset(fmt::format("P{:02}.mvp", written), 0.3f);
    for (const auto& [opener, id] : {std::pair{name_field, ui::preset_list_popup_id()},
                                     std::pair{more_button, ui::preset_more_menu_id()}}) {
      SCOPED_TRACE(fmt::format("{} presets, popup {:08x}", presets, id));
      const ui::Point at = opener.centre();
      click(at);
      ASSERT_EQ(h.toolkit.open_popup, std::optional<ui::WidgetId>(id));
      frame(at, false);
      const ui::Rect popup = popup_rect(id);
      EXPECT_TRUE(window.contains(popup)) << popup.min.y << " " << popup.max.y;
      EXPECT_FALSE(popup.overlaps(opener));
      EXPECT_LE(popup.max.y, opener.min.y);  // above it
      click(at);  // the opener again: closes, runs no row
      EXPECT_FALSE(h.toolkit.open_popup);
    }
  }
  settle();
  EXPECT_TRUE(host->calls().empty());  // no Init Patch, no load
  EXPECT_TRUE(files.requests().empty());  // no Save (which would ask for a name)
  EXPECT_EQ(bar.name_text(), "Init Patch");
  EXPECT_FALSE(fs::exists(folder / "untitled.mvp"));
}

TEST_F(PresetBarScene, TheHintsSwitchFlipsHintsMode) {
  click(kHints);
  EXPECT_TRUE(hints);
  click(kHints);
  EXPECT_FALSE(hints);
  EXPECT_TRUE(host->calls().empty());
}

}  // namespace
}  // namespace morvane::testing
