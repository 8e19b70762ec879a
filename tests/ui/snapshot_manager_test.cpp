// The snapshot panel's slot operations, grids and slot menu, against the
// fake host. Index: store; copy / paste / clear / errors; apply and reset;
// grid cells and slot clicks; menu enabling, closing, items and failures;
// help text.
#include "ui/snapshot_manager/snapshot_manager.hpp"

#include "support/log_capture.hpp"
#include "ui/snapshot_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvane::ui {
namespace {
using testing::append;
using testing::fill_slot;
using testing::gesture;

// The logger target that AFailedItemIsLoggedAndKeepsTheMenuOpen filters records on.
constexpr const char* kLog = "morvane::ui::snapshot_manager";

// Builds a slot field's host id from the slot's prefix and the field's suffix; the flld ids used
// below show slot 3 as "sn3_…" and slot 12 as "s12_…".
std::string slot_id(std::size_t slot, std::size_t field) {
  return snapshot_group_prefix(slot) + std::string(morph_keys[field].snapshot_suffix);
}

// Each test gets fresh parameters, the applying host and a tracker wired to it. Writes made
// through set_plain_value go straight to the parameters and never reach the host log, so
// since(mark()) sees only the calls the code under test made.
class Snapshots : public ::testing::Test, protected testing::SnapshotFixture {
 protected:
  GrainParams& p = *params;
  // The values of a slot as the parameters hold them now.
  SnapshotValues slot_values(std::size_t slot) {
    // Marks the slot filled first because copy_snapshot refuses an empty slot; this direct write
    // sends no host call.
    p.snapshot_groups[slot]->flld.set_plain_value(true);
    auto copied = copy_snapshot(p, slot);
    EXPECT_TRUE(copied);
    return copied.value();
  }
  // An item of the menu opened on `slot`.
  bool run(std::size_t slot, SnapshotClipboard& clipboard, SlotMenuItem item) {
    // Opens the menu on `slot` at the default position, as a secondary click would.
    return run_slot_menu_item(p, tracker, SlotMenuState{slot, {}, true}, clipboard, item);
  }
};

// Slot 3 of the left grid is active.
TEST_F(Snapshots, StoreWritesTheLiveValuesIntoTheActiveSlotThenFilledThenMorphEnabled) {
  p.snapl.set_plain_value(3);
  p.amp.set_plain_value(0.25f);
  p.attcur.set_plain_value(7);
  p.quant.set_plain_value(4);
  auto from = mark();
  ASSERT_TRUE(store_active_slot(p, tracker, true));

  // The groups share the live parameters' ranges: the live normalized values.
  std::vector<std::string> expected;
  // The expected calls are one gesture per field, in morph key order, each carrying the matching
  // live parameter's normalized value. Then come the filled flag and Morph Enabled, in that order.
  auto live = parameter_table(p);
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    auto entry = std::find_if(live.begin(), live.end(), [&](const auto& e) { return e.id == morph_keys[i].live_id; });
    append(expected, gesture(slot_id(3, i), entry->param->normalized_value()));
  }
  append(expected, gesture("sn3_flld", 1.0f));
  append(expected, gesture("mrpen", 1.0f));
  EXPECT_EQ(since(from), expected);
  EXPECT_TRUE(p.snapshot_groups[3]->flld.value());
  EXPECT_TRUE(p.mrpen.value());
  EXPECT_EQ(p.snapshot_groups[3]->amp.value(), 0.25f);
  EXPECT_EQ(p.snapshot_groups[3]->atcv.value(), 7);
  EXPECT_EQ(p.snapshot_groups[3]->qnt.value(), 4);
  EXPECT_TRUE(slot_look(p, true, 3).filled);
}

// Passing false selects the right grid, so snapr's 14 picks the slot; slot 8, the right grid's
// first, stays empty.
TEST_F(Snapshots, StoreIntoTheRightGridUsesSnapr) {
  p.snapr.set_plain_value(14);
  ASSERT_TRUE(store_active_slot(p, tracker, false));
  EXPECT_TRUE(p.snapshot_groups[14]->flld.value());
  EXPECT_FALSE(p.snapshot_groups[8]->flld.value());
}

// Seed 5 gives slot 2 values unlike every other slot's, so any field taken from elsewhere would
// fail the comparison.
TEST_F(Snapshots, CopyOfSlot2PastedIntoSlot12GivesTheSameValuesAndMarksItFilled) {
  fill_slot(p, 2, 5);
  const SnapshotValues before = slot_values(2);
  auto copied = copy_snapshot(p, 2);
  ASSERT_TRUE(copied);
  auto from = mark();
  // Pasting writes a gesture for each of slot 12's fields with slot 2's normalized values, then
  // marks slot 12 filled; slot 2 itself is untouched.
  ASSERT_TRUE(paste_snapshot(p, tracker, 12, copied.value()));

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    float normalized = snapshot_group_table(*p.snapshot_groups[2])[i].param->normalized_value();
    append(expected, gesture(slot_id(12, i), normalized));
  }
  append(expected, gesture("s12_flld", 1.0f));
  EXPECT_EQ(since(from), expected);
  EXPECT_EQ(slot_values(12), before);
  EXPECT_EQ(slot_values(2), before);
  // Fields 17 and 22 come back as whole numbers in the copied values, not floats.
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(before.values[17]));
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(before.values[22]));
}

TEST_F(Snapshots, ClearWritesTheDefaultsThenEmpties) {
  fill_slot(p, 9, 3);
  auto from = mark();
  // Clearing writes each field's default in key order, then sets filled to 0. For example, atcv
  // falls back to its default of 5.
  ASSERT_TRUE(clear_snapshot(p, tracker, 9));
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < morph_key_count; ++i)
    append(expected,
           gesture(slot_id(9, i), snapshot_group_table(*p.snapshot_groups[9])[i].param->default_normalized_value()));
  append(expected, gesture("sn9_flld", 0.0f));
  EXPECT_EQ(since(from), expected);
  EXPECT_FALSE(p.snapshot_groups[9]->flld.value());
  EXPECT_EQ(p.snapshot_groups[9]->atcv.value(), 5);
}

// There are 16 slots, so 16 is the first index each operation refuses. None of the four failures
// sends anything to the host.
TEST_F(Snapshots, ErrorTexts) {
  struct Case {
    const char* what;
    std::function<std::string()> error;
    const char* text;
  };
  SnapshotValues values;
  std::vector<Case> cases = {
      {"copy 16", [&] { return copy_snapshot(p, 16).error(); }, "Invalid snapshot index: 16"},
      {"copy empty", [&] { return copy_snapshot(p, 4).error(); }, "Cannot copy empty snapshot"},
      {"paste 16", [&] { return paste_snapshot(p, tracker, 16, values).error(); }, "Invalid snapshot index: 16"},
      {"clear 99", [&] { return clear_snapshot(p, tracker, 99).error(); }, "Invalid snapshot index: 99"},
  };
  auto from = mark();
  for (const auto& c : cases) EXPECT_EQ(c.error(), c.text) << c.what;
  EXPECT_TRUE(since(from).empty());
}

TEST_F(Snapshots, ApplyWritesTheLiveParametersInFieldOrderAndNothingElse) {
  fill_slot(p, 6, 11);
  SnapshotValues values = slot_values(6);
  auto from = mark();
  // Applying writes only the live parameters, one begin, set and end per field, in key order. Slot
  // groups and flags get no calls.
  apply_snapshot(p, tracker, values);
  auto calls = since(from);
  ASSERT_EQ(calls.size(), 3 * morph_key_count);
  for (std::size_t i = 0; i < morph_key_count; ++i)
    EXPECT_EQ(calls[3 * i], "begin " + std::string(morph_keys[i].live_id));
  EXPECT_EQ(p.transp.value(), p.snapshot_groups[6]->trns.value());
  EXPECT_EQ(p.relcur.value(), p.snapshot_groups[6]->rlcv.value());
  EXPECT_EQ(p.gain.value(), p.snapshot_groups[6]->gain.value());
}

// The order puts denstg after bardiv, between the density fields. on is not in the list, so the
// reset leaves it false.
TEST_F(Snapshots, ResetWritesTheDefaultsWithTheDensityModeToggleAfterBarDivision) {
  p.denstg.set_plain_value(!p.denstg.default_value());
  p.amp.set_plain_value(0.1f);
  p.on.set_plain_value(false);
  auto from = mark();
  reset_live_parameters(p, tracker);
  std::vector<std::string> begun;
  for (const auto& call : since(from))
    if (call.rfind("begin ", 0) == 0) begun.push_back(call.substr(6));
  const std::vector<std::string> order = {"densty", "bardiv", "denstg", "densca", "amp",    "amprng", "pan",
                                          "panrng", "distnc", "disrng", "rate",   "ratrng", "dursca", "dursmx",
                                          "pstart", "psrng",  "attack", "releas", "attcur", "relcur", "source",
                                          "srcrng", "transp", "quant",  "gain"};
  EXPECT_EQ(begun, order);
  EXPECT_EQ(p.denstg.value(), p.denstg.default_value());
  EXPECT_EQ(p.amp.value(), p.amp.default_value());
  EXPECT_FALSE(p.on.value());
}

TEST_F(Snapshots, GridCellsRunInReadingOrderAroundTheStoreButton) {
  // Nine cells in reading order. The centre cell, index 4, is the store button; slots 8 to 11 sit
  // around it before and 12 to 15 after. Each number is slot − 7, so 8 shows 1 and 15 shows 8.
  auto cells = grid_cells(right_grid_base);
  const std::size_t slots[] = {8, 9, 10, 11, 0, 12, 13, 14, 15};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].store, i == 4);
    if (i == 4) continue;
    EXPECT_EQ(cells[i].slot, slots[i]);
    EXPECT_EQ(cells[i].number, static_cast<int>(slots[i]) - 7);
  }
}

TEST_F(Snapshots, ClickingTheActiveSlotDoesNothingAndAnotherOnlySelectsWhileMorphIsOff) {
  p.snapl.set_plain_value(2);
  auto from = mark();
  // Clicking the already active slot sends nothing.
  click_slot(p, tracker, true, 2, {});
  EXPECT_TRUE(since(from).empty());
  fill_slot(p, 5, 1);
  fill_slot(p, 8, 2);
  // With morph off, a click only selects: the one call is the snapl gesture, and the live
  // parameters stay as they are.
  click_slot(p, tracker, true, 5, {});
  EXPECT_EQ(since(from), gesture("snapl", p.snapl.preview_normalized(5)));
  EXPECT_EQ(p.snapl.value(), 5);
  EXPECT_TRUE(slot_look(p, true, 5).active);
}

TEST_F(Snapshots, ClickWithMorphOnRerunsTheMorphWithTheClickedSlotBeforeTheHostShowsIt) {
  // A host that records but does not apply: snapr keeps its old value.
  const auto recording = std::make_shared<testing::FakeHost>();
  GestureTracker recorded;
  recorded.set_host(recording);
  fill_slot(p, 0, 1);
  fill_slot(p, 9, 2);
  // Seed 30 sets slot 8 apart, so morph values read from the old right slot would show in
  // calls[3].
  fill_slot(p, 8, 30);
  p.snapl.set_plain_value(0);
  p.snapr.set_plain_value(8);
  p.mrpen.set_plain_value(true);
  p.pmorph.set_plain_value(1.0f);
  click_slot(p, recorded, false, 9, {});
  auto calls = recording->calls();
  // Three calls for the snapr gesture, then one plain set per field from the rerun morph. With
  // pmorph at 1 the first of these is densty, taken from slot 9, the one just clicked.
  ASSERT_EQ(calls.size(), 3 + morph_key_count);
  EXPECT_EQ(calls[1], fmt::format("set snapr {}", p.snapr.preview_normalized(9)));
  EXPECT_EQ(calls[3], fmt::format("set densty {}", p.snapshot_groups[9]->dens.normalized_value()));
}

TEST_F(Snapshots, SecondaryClickOpensTheMenuAtThePointerOrTheCellCentre) {
  SlotMenuState menu;
  // With a pointer position the menu opens there; with std::nullopt it opens at the cell centre
  // given as the fourth argument.
  secondary_click_slot(menu, 4, Point{100, 50}, Point{10, 10});
  EXPECT_TRUE(menu.open);
  EXPECT_EQ(menu.slot, 4u);
  EXPECT_EQ(menu.position.x, 100);
  secondary_click_slot(menu, 11, std::nullopt, Point{10, 20});
  EXPECT_TRUE(menu.open);
  EXPECT_EQ(menu.slot, 11u);
  EXPECT_EQ(menu.position.y, 20);
}

TEST_F(Snapshots, MenuItemsAreEnabledByFilledSlotAndClipboard) {
  fill_slot(p, 1, 1);
  // A clipboard counts as holding data when has_data is nonzero. Copy and Clear need a filled
  // slot; Paste needs only the clipboard.
  SnapshotClipboard empty, holding{1, {}};
  struct Case {
    std::size_t slot;
    const SnapshotClipboard* clipboard;
    bool copy, paste, clear;
  } cases[] = {{0, &empty, false, false, false},
               {0, &holding, false, true, false},
               {1, &empty, true, false, true},
               {1, &holding, true, true, true}};
  for (const auto& c : cases) {
    SlotMenuState menu{c.slot, {}, true};
    EXPECT_EQ(slot_menu_item_enabled(p, menu, *c.clipboard, SlotMenuItem::Copy), c.copy) << c.slot;
    EXPECT_EQ(slot_menu_item_enabled(p, menu, *c.clipboard, SlotMenuItem::Paste), c.paste) << c.slot;
    EXPECT_EQ(slot_menu_item_enabled(p, menu, *c.clipboard, SlotMenuItem::Clear), c.clear) << c.slot;
  }
  // A disabled item cannot be run.
  auto from = mark();
  SlotMenuState on_empty{0, {}, true};
  // A disabled item returns false and sends no calls.
  EXPECT_FALSE(run_slot_menu_item(p, tracker, on_empty, empty, SlotMenuItem::Clear));
  EXPECT_FALSE(run_slot_menu_item(p, tracker, on_empty, empty, SlotMenuItem::Paste));
  EXPECT_TRUE(since(from).empty());
}

// The event fields run: item chosen, primary click, click taken by a widget, Escape. A primary
// click closes the menu only if no widget took it.
TEST_F(Snapshots, MenuClosesOnChosenItemUntakenPrimaryClickOrEscape) {
  struct Case {
    SlotMenuFrameEvents events;
    bool open_after;
  } cases[] = {
      {{}, true},
      {{true, false, false, false}, false},
      {{false, true, false, false}, false},
      {{false, true, true, false}, true},  // the click went to a widget (a menu item, say)
      {{false, false, false, true}, false},
  };
  for (const auto& c : cases) {
    SlotMenuState menu{3, {}, true};
    close_slot_menu_after_frame(menu, c.events);
    EXPECT_EQ(menu.open, c.open_after);
  }
}

TEST_F(Snapshots, MenuCopyFillsTheClipboardAndPasteIntoAnActiveSlotAppliesIt) {
  fill_slot(p, 2, 7);
  p.snapl.set_plain_value(0);
  p.snapr.set_plain_value(12);
  SnapshotClipboard clipboard;
  ASSERT_TRUE(run(2, clipboard, SlotMenuItem::Copy));
  EXPECT_EQ(clipboard.has_data, 1u);
  EXPECT_EQ(clipboard.values, slot_values(2));

  // Into the inactive slot 5: the live parameters stay.
  const float amp_before = p.amp.value();
  auto from = mark();
  // Slot 5 is active in neither grid, so the paste writes its fields and filled flag
  // (morph_key_count + 1 gestures) and leaves the live parameters as they were.
  ASSERT_TRUE(run(5, clipboard, SlotMenuItem::Paste));
  EXPECT_EQ(since(from).size(), 3 * (morph_key_count + 1));
  EXPECT_EQ(p.amp.value(), amp_before);

  // Into the right grid's active slot 12 with Morph Enabled off: applied.
  ASSERT_FALSE(p.mrpen.value());
  // Slot 12 is the right grid's active slot and morph is off, so the paste also applies it to the
  // live parameters.
  ASSERT_TRUE(run(12, clipboard, SlotMenuItem::Paste));
  // Each value passes through the live parameter's normalization (and step).
  EXPECT_EQ(p.amp.value(), p.amp.preview_plain(p.amp.preview_normalized(p.snapshot_groups[2]->amp.value())));
  EXPECT_NE(p.amp.value(), amp_before);
  EXPECT_EQ(p.attcur.value(), p.snapshot_groups[2]->atcv.value());
  EXPECT_EQ(clipboard.has_data, 1u);  // a paste keeps the clipboard
}

TEST_F(Snapshots, MenuClearOfAnActiveSlotResetsTheLiveParameters) {
  SnapshotClipboard clipboard;
  fill_slot(p, 3, 4);
  p.amp.set_plain_value(0.3f);
  p.snapl.set_plain_value(3);
  // Clearing the active left slot both empties it and resets the live parameters to their
  // defaults.
  ASSERT_TRUE(run(3, clipboard, SlotMenuItem::Clear));
  EXPECT_FALSE(p.snapshot_groups[3]->flld.value());
  EXPECT_EQ(p.amp.value(), p.amp.default_value());
  EXPECT_FALSE(slot_look(p, true, 3).filled);
}

TEST_F(Snapshots, AFailedItemIsLoggedAndKeepsTheMenuOpen) {
  testing::LogCapture logs;
  SnapshotClipboard clipboard{1, {}};
  SlotMenuState menu{16, {}, true};
  // Pasting into 16 fails, so the item counts as not chosen. Passing that to
  // close_slot_menu_after_frame leaves the menu open.
  bool chosen = run_slot_menu_item(p, tracker, menu, clipboard, SlotMenuItem::Paste);
  EXPECT_FALSE(chosen);
  close_slot_menu_after_frame(menu, {chosen, false, false, false});
  EXPECT_TRUE(menu.open);
  auto records = logs.for_target(kLog);
  // Exactly one error record, carrying the item name and the operation's error text, and a source
  // file under the snapshot manager.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, spdlog::level::err);
  EXPECT_EQ(records[0].message, "Paste failed: Invalid snapshot index: 16");
  EXPECT_NE(records[0].file.find("src/ui/snapshot_manager"), std::string::npos);
}

TEST(SnapshotHelp, SevenLinesEachEndedByALineBreak) {
  std::string_view text = snapshot_help_text();
  // Seven line breaks, the last at the very end, so each of the seven lines ends with one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("store button (\xE2\x8A\x95) to save"), std::string_view::npos);
  // The 88 characters are the opening sentence followed by a blank line.
  EXPECT_EQ(text.substr(0, 88),
            "Store and recall up to 16 parameter snapshots, organized in two grids of 8 slots each.\n\n");
}

}  // namespace
}  // namespace morvane::ui
