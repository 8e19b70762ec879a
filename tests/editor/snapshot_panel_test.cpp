// The snapshot panel as drawn, under synthetic input: slot clicks, the store
// button, the slot menu, the fader and its switch, the help tooltip. The
// panel is drawn with its top-left corner at (100, 100); the cells, the
// fader and the switch then sit at (window points):
//   left grid   slots 0-2 at x 130 / 168 / 206, rows at y 120 / 153 / 186
//               (25 x 25 each), the store button at (168, 153)
//   fader       (269, 150) - (469, 180); switch (354.6, 205), 28.8 x 14.4
//   right grid  slots 8-10 at x 507 / 545 / 583, same rows
#include <gtest/gtest.h>

#include "editor/headless.hpp"
#include "ui/editor/editor_window_parts.hpp"
#include "ui/snapshot_fixture.hpp"
#include "ui/snapshot_manager/snapshot_panel.hpp"

namespace morvane::testing {
namespace {

using Calls = std::vector<std::string>;

ui::Point cell_centre(std::size_t slot) {
  static constexpr float kColumns[] = {130.0f, 168.0f, 206.0f};
  static constexpr float kRows[] = {120.0f, 153.0f, 186.0f};
  const std::size_t base = slot < 8 ? 0 : 8;
  const auto cells = ui::grid_cells(base);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].store || cells[i].slot != slot) continue;
    const float x = kColumns[i % 3] + (base == 8 ? 377.0f : 0.0f);
    return ui::Point(x + 12.0f, kRows[i / 3] + 12.0f);  // whole points: the toolkit floors the pointer
  }
  return ui::Point(-1, -1);
}
ui::Point store_centre(bool left) { return ui::Point((left ? 168.0f : 545.0f) + 12.0f, 165.0f); }
constexpr float kFaderLeft = 269.0f, kFaderRight = 469.0f, kFaderY = 165.0f;
const ui::Point kSwitch(369.0f, 212.0f);

// The live value a plain value becomes through the live parameter's range.
float through(const framework::FloatParameter& live, float plain) {
  return live.preview_plain(live.preview_normalized(plain));
}

struct PanelScene {
  WidgetHarness h;
  GrainParamsHandle params = new_grain_params();
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(params);
  ui::EditorState state;
  EditorHandles handles{params, params->editor_state, std::make_shared<FileCount>(), std::make_shared<VoiceCounter>(0),
                        nullptr};
  PanelScene() {
    h.tracker.set_host(host);
    state.last_morph_position = params->pmorph.value();
  }
  // One frame of the editor's own snapshot panel part.
  void frame(ui::Point pointer, bool primary, bool secondary = false, bool escape = false, float dt = 1.0f / 60.0f) {
    h.input.pointer = pointer;
    h.input.primary = primary;
    h.input.secondary = secondary;
    h.input.escape = escape;
    h.input.dt = dt;
    h.frame([&](ui::Ui& ui) {
      ui.child_at(ui::Rect(100, 100, 832, 692), ui::Direction::TopDown, ui::Align::Min,
                  [&](ui::Ui& inner) { ui::snapshot_panel(inner, handles, h.tracker, state); });
    });
  }
  void click(ui::Point at) {
    frame(at, false);
    frame(at, true);
    frame(at, false);
  }
  void secondary_click(ui::Point at) {
    frame(at, false);
    frame(at, false, true);
    frame(at, false);
  }
  // Presses at `from`, moves to `to` in steps, releases there.
  void drag(ui::Point from, ui::Point to, int steps = 8) {
    frame(from, false);
    frame(from, true);
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      frame(ui::Point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f), true);
    }
    frame(to, false);
  }
  std::size_t mark() const { return host->calls().size(); }
  Calls since(std::size_t from) const { return calls_since(*host, from); }
};

TEST(SnapshotPanel, ClickingASlotSelectsItWithOneGestureAndPaintsItActive) {
  PanelScene s;
  s.frame({0, 0}, false);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(240, 235, 225, 255)));  // inactive slots
  s.click(cell_centre(3));
  EXPECT_EQ(s.host->calls(), gesture("snapl", s.params->snapl.preview_normalized(3)));
  EXPECT_EQ(s.params->snapl.value(), 3);
  s.click(cell_centre(3));  // the active slot: nothing
  s.click(cell_centre(12));
  EXPECT_EQ(s.params->snapr.value(), 12);
  EXPECT_EQ(s.host->calls().size(), 6u);
}

TEST(SnapshotPanel, StoreButtonsFillTheActiveSlotOfTheirGridAndSwitchMorphOn) {
  PanelScene s;
  s.params->amp.set_plain_value(0.25f);
  s.click(store_centre(true));
  EXPECT_FALSE(snapshot_is_empty(*s.params, 0));
  EXPECT_FLOAT_EQ(s.params->snapshot_groups[0]->amp.value(), 0.25f);
  EXPECT_TRUE(s.params->mrpen.value());
  const Calls calls = s.host->calls();
  ASSERT_EQ(calls.size(), (morph_key_count + 2) * 3);
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()), gesture("mrpen", 1.0f));
  s.click(store_centre(false));
  EXPECT_FALSE(snapshot_is_empty(*s.params, static_cast<std::size_t>(s.params->snapr.value())));
}

// The menu's three buttons, top-down from its corner (6-point margin, 18
// points tall, 3 apart).
ui::Point menu_item(ui::Point corner, int index) { return ui::Point(corner.x + 14.0f, corner.y + 15.0f + 21.0f * index); }

TEST(SnapshotPanel, SlotMenuCopiesAndPastesAndClosesAfterEachItem) {
  PanelScene s;
  fill_slot(*s.params, 2, 5);
  const ui::Point at = cell_centre(2);
  s.secondary_click(at);
  ASSERT_TRUE(s.state.slot_menu.open);
  EXPECT_EQ(s.state.slot_menu.slot, 2u);
  EXPECT_FLOAT_EQ(s.state.slot_menu.position.x, at.x);
  s.click(menu_item(at, 0));  // Copy
  EXPECT_FALSE(s.state.slot_menu.open);
  ASSERT_EQ(s.state.snapshot_clipboard.has_data, 1u);
  EXPECT_TRUE(s.host->calls().empty());

  const ui::Point target = cell_centre(12);
  s.secondary_click(target);
  ASSERT_TRUE(s.state.slot_menu.open);
  s.click(menu_item(target, 1));  // Paste
  EXPECT_FALSE(s.state.slot_menu.open);
  EXPECT_FALSE(snapshot_is_empty(*s.params, 12));
  EXPECT_EQ(ui::copy_snapshot(*s.params, 12).value(), ui::copy_snapshot(*s.params, 2).value());

  s.secondary_click(target);
  s.click(menu_item(target, 2));  // Clear
  EXPECT_TRUE(snapshot_is_empty(*s.params, 12));
}

TEST(SnapshotPanel, DisabledItemsDoNothingAndAnyPrimaryClickOrEscapeCloses) {
  PanelScene s;
  const ui::Point at = cell_centre(5);
  s.secondary_click(at);
  ASSERT_TRUE(s.state.slot_menu.open);
  s.frame(at, false);  // a new toolkit window shows from its second frame
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(96, 96, 96, 255)));  // the disabled text
  s.click(menu_item(at, 0));  // Copy of an empty slot: disabled
  EXPECT_FALSE(s.state.slot_menu.open);
  EXPECT_EQ(s.state.snapshot_clipboard.has_data, 0u);
  s.secondary_click(at);
  s.frame(at, false, false, true);  // Escape
  EXPECT_FALSE(s.state.slot_menu.open);
  s.secondary_click(at);
  s.click(ui::Point(700, 600));  // empty space
  EXPECT_FALSE(s.state.slot_menu.open);
  EXPECT_TRUE(s.host->calls().empty());
}

class FaderScene : public PanelScene {
 public:
  FaderScene() {
    fill_slot(*params, 0, 0);
    fill_slot(*params, 8, 20);
    params->snapl.set_plain_value(0);
    params->snapr.set_plain_value(8);
    params->pmorph.set_plain_value(0.0f);
    params->mrpen.set_plain_value(false);
    state.last_morph_position = 0.0f;
  }
  float right_pan() const { return through(params->pan, params->snapshot_groups[8]->pan.value()); }
};

TEST(SnapshotPanel, DraggingTheFaderToTheRightEndGivesTheRightSlotsValues) {
  FaderScene s;
  s.drag(ui::Point(kFaderLeft + 2, kFaderY), ui::Point(kFaderRight + 40, kFaderY));
  s.frame({0, 0}, false);  // the row sees the slider's last move
  EXPECT_FLOAT_EQ(s.params->pmorph.value(), 1.0f);
  EXPECT_TRUE(s.params->mrpen.value());  // the drag switched the morph on
  EXPECT_FLOAT_EQ(s.params->pan.value(), s.right_pan());
  EXPECT_EQ(s.params->attcur.value(), s.params->snapshot_groups[8]->atcv.value());
  EXPECT_EQ(s.params->quant.value(), s.params->snapshot_groups[8]->qnt.value());
  const Calls calls = s.host->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin pmorph"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "end pmorph"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin pan"), 0);  // the morph writes without gestures
}

TEST(SnapshotPanel, TheSwitchFlipsMorphEnabledAndTheFaderDimsWhileOff) {
  FaderScene s;
  s.frame({0, 0}, false);
  EXPECT_TRUE(s.h.drew_colour(ui::to_straight(ui::Color32::premultiplied(61, 60, 58, 80))));  // dimmed handle
  s.click(kSwitch);
  EXPECT_TRUE(s.params->mrpen.value());
  EXPECT_EQ(s.host->calls(), gesture("mrpen", 1.0f));
  s.frame({0, 0}, false);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(245, 242, 235, 255)));
}

TEST(SnapshotPanel, ExclusionsFollowTheMorphexTextAPresetLoadLeavesBehind) {
  FaderScene s;
  s.frame({0, 0}, false);  // exclusions parsed from the empty text
  const float pan_before = s.params->pan.value();
  s.params->morphex->replace("[\"pan\"]");  // as a preset load restores it
  s.drag(ui::Point(kFaderLeft + 2, kFaderY), ui::Point(kFaderRight, kFaderY));
  s.frame({0, 0}, false);
  EXPECT_EQ(s.params->pan.value(), pan_before);
  EXPECT_EQ(s.params->attcur.value(), s.params->snapshot_groups[8]->atcv.value());
}

TEST(SnapshotPanel, HintsModeShowsTheHelpWhileThePointerRestsOnThePanel) {
  PanelScene s;
  const ui::Point inside(250, 215);
  s.frame(inside, false);
  s.frame(inside, false, false, false, 0.5f);
  EXPECT_FALSE(s.h.drew_colour(IM_COL32(0, 0, 0, 255)));  // the help's black text
  s.state.hints_mode = true;
  s.frame(inside, false);
  s.frame(inside, false, false, false, 0.5f);
  EXPECT_TRUE(s.h.drew_colour(IM_COL32(0, 0, 0, 255)));
}

}  // namespace
}  // namespace morvane::testing
