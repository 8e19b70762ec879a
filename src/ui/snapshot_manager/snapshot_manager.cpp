/*
 * Holds the snapshot grids' logic over GrainParams. Each slot holds the morph keys' values in
 * per-slot parameters plus a filled flag. Every write goes through the GestureTracker as a
 * normalized value, never into params directly, so params may still show old values after a
 * change; click_slot therefore hands the new slot to the morph itself. Copy, paste and clear are
 * reached through a context menu whose state and clipboard the caller keeps. Pasting into or
 * clearing a slot that is selected on either side also rewrites the live parameters.
 */
#include "ui/snapshot_manager/snapshot_manager.hpp"

#include "ui/snapshot_manager/snapshot_manager_fields.hpp"
#include "base/logging.hpp"

#include <fmt/format.h>

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::snapshot_manager";

// Every slot-taking entry point but apply_snapshot checks the index against snapshot_group_count
// first.
Error invalid_index(std::size_t slot) { return failure(fmt::format("Invalid snapshot index: {}", slot)); }

bool filled(const GrainParams& params, std::size_t slot) { return !snapshot_is_empty(params, slot); }

// A slot counts as active when either the left selector (snapl) or the right one (snapr) holds it.
bool is_active_somewhere(const GrainParams& params, std::size_t slot) {
  return static_cast<std::int64_t>(slot) == params.snapl.value() ||
         static_cast<std::int64_t>(slot) == params.snapr.value();
}

void mark_filled(GestureTracker& setter, std::size_t slot, bool on) {
  // The slot's "flld" parameter is the filled flag, written as 1 or 0.
  setter.change(slot_parameter_id(slot, "flld"), on ? 1.0f : 0.0f);
}

}  // namespace

Result<SnapshotValues> copy_snapshot(const GrainParams& params, std::size_t slot) {
  if (slot >= snapshot_group_count) return invalid_index(slot);
  // An empty slot cannot be copied, while paste needs no filled slot.
  if (!filled(params, slot)) return failure("Cannot copy empty snapshot");
  SnapshotValues out;
  // Values are kept in plain units, so they can go into another slot through that slot's own
  // normalized_for.
  for (std::size_t i = 0; i < morph_key_count; ++i) out.values[i] = plain_value(slot_parameter(params, slot, i));
  return out;
}

Status paste_snapshot(const GrainParams& params, GestureTracker& setter, std::size_t slot,
                      const SnapshotValues& values) {
  if (slot >= snapshot_group_count) return invalid_index(slot);
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    // Each plain value is converted back to the target slot parameter's normalized range.
    setter.change(slot_parameter_id(slot, morph_keys[i].snapshot_suffix),
                     normalized_for(slot_parameter(params, slot, i), values.values[i]));
  }
  mark_filled(setter, slot, true);
  return success();
}

Status clear_snapshot(const GrainParams& params, GestureTracker& setter, std::size_t slot) {
  if (slot >= snapshot_group_count) return invalid_index(slot);
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    // Clearing restores every slot parameter's default and then drops the filled flag.
    setter.change(slot_parameter_id(slot, morph_keys[i].snapshot_suffix),
                     slot_parameter(params, slot, i).default_normalized_value());
  }
  mark_filled(setter, slot, false);
  return success();
}

// There is no index here: only the live parameters are written.
void apply_snapshot(const GrainParams& params, GestureTracker& setter, const SnapshotValues& values) {
  for (std::size_t i = 0; i < morph_key_count; ++i)
    setter.change(morph_keys[i].live_id, normalized_for(live_parameter(params, i), values.values[i]));
}

void reset_live_parameters(const GrainParams& params, GestureTracker& setter) {
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    setter.change(morph_keys[i].live_id, live_parameter(params, i).default_normalized_value());
    // The Density Mode Toggle sits between Bar Division and Density Scatter.
    if (morph_keys[i].live == AnyParamMember{&GrainParams::bardiv})
      setter.change(param_id(&GrainParams::denstg), params.denstg.default_normalized_value());
  }
}

// This is a 3 x 3 grid whose centre cell (index 4) is the store button. The other eight take slots
// base .. base+7, numbered 1 .. 8. For example, base 8 gives cells 0-3 slots 8-11 numbered 1-4,
// cell 4 store, and cells 5-8 slots 12-15 numbered 5-8.
std::array<GridCell, 9> grid_cells(std::size_t base) {
  std::array<GridCell, 9> cells;
  std::size_t slot = base;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i == 4) {
      cells[i].store = true;
      continue;
    }
    cells[i].slot = slot;
    cells[i].number = static_cast<int>(slot - base + 1);
    ++slot;
  }
  return cells;
}

std::size_t active_slot(const GrainParams& params, bool is_left) {
  return static_cast<std::size_t>(is_left ? params.snapl.value() : params.snapr.value());
}

SlotLook slot_look(const GrainParams& params, bool is_left, std::size_t slot) {
  // A look is whether the slot is filled and whether it is this side's selection.
  return {filled(params, slot), slot == active_slot(params, is_left)};
}

void click_slot(const GrainParams& params, GestureTracker& setter, bool is_left, std::size_t slot,
                const MorphExclusions& exclusions) {
  // Clicking the slot already selected on this side changes nothing and does not morph again.
  if (slot == active_slot(params, is_left)) return;
  const ParamRef<framework::IntParameter> selector =
      is_left ? param_ref(&GrainParams::snapl) : param_ref(&GrainParams::snapr);
  // The slot number is converted to the selector's normalized value for the write.
  setter.change(selector.id, selector.of(params).preview_normalized(static_cast<std::int32_t>(slot)));
  // The new selection need not be visible in the parameter yet.
  if (!params.mrpen.value()) return;
  // The clicked side gets the new slot and the other side gets nullopt.
  if (is_left)
    apply_snapshot_morph(params, setter, slot, std::nullopt, exclusions);
  else
    apply_snapshot_morph(params, setter, std::nullopt, slot, exclusions);
}

void secondary_click_slot(SlotMenuState& menu, std::size_t slot, std::optional<Point> pointer, Point cell_centre) {
  menu.slot = slot;
  // The menu opens at the pointer when it is known, and at the cell's centre otherwise.
  menu.position = pointer.value_or(cell_centre);
  menu.open = true;
}

bool store_active_slot(const GrainParams& params, GestureTracker& setter, bool is_left) {
  const std::size_t slot = active_slot(params, is_left);
  // The selection can be out of range, and then nothing is stored.
  if (slot >= snapshot_group_count) return false;
  for (std::size_t i = 0; i < morph_key_count; ++i) {
    // The live values are read in plain units and written into this slot's parameters.
    setter.change(slot_parameter_id(slot, morph_keys[i].snapshot_suffix),
                     normalized_for(slot_parameter(params, slot, i), plain_value(live_parameter(params, i))));
  }
  mark_filled(setter, slot, true);
  // Storing also turns mrpen on.
  setter.change(param_id(&GrainParams::mrpen), 1.0f);
  return true;
}

std::string_view slot_menu_label(SlotMenuItem item) {
  switch (item) {
    case SlotMenuItem::Copy:
      return "Copy";
    case SlotMenuItem::Paste:
      return "Paste";
    case SlotMenuItem::Clear:
      return "Clear";
  }
  // Only values outside the enum reach this line, and they give an empty label.
  return "";
}

bool slot_menu_item_enabled(const GrainParams& params, const SlotMenuState& menu, const SnapshotClipboard& clipboard,
                            SlotMenuItem item) {
  // Paste depends only on the clipboard, even for an empty slot. Copy and Clear need a filled
  // slot.
  if (item == SlotMenuItem::Paste) return clipboard.has_data != 0;
  return filled(params, menu.slot);
}

bool run_slot_menu_item(const GrainParams& params, GestureTracker& setter, const SlotMenuState& menu,
                        SnapshotClipboard& clipboard, SlotMenuItem item) {
  // A disabled item does nothing and returns false.
  if (!slot_menu_item_enabled(params, menu, clipboard, item)) return false;
  const std::size_t s = menu.slot;
  switch (item) {
    case SlotMenuItem::Copy: {
      auto copied = copy_snapshot(params, s);
      if (!copied) {
        MV_LOG_ERROR(kLog, "Copy failed: {}", copied.error());
        return false;
      }
      // The clipboard is marked as holding data only after a successful copy.
      clipboard = {1, copied.value()};
      return true;
    }
    case SlotMenuItem::Paste: {
      // A copy: the clipboard stays as it is whatever the writes do.
      const SnapshotValues values = clipboard.values;
      if (auto pasted = paste_snapshot(params, setter, s, values); !pasted) {
        MV_LOG_ERROR(kLog, "Paste failed: {}", pasted.error());
        return false;
      }
      // Pasting into a slot selected on either side also applies the values live.
      if (is_active_somewhere(params, s)) apply_snapshot(params, setter, values);
      return true;
    }
    case SlotMenuItem::Clear: {
      if (auto cleared = clear_snapshot(params, setter, s); !cleared) {
        MV_LOG_ERROR(kLog, "Clear failed: {}", cleared.error());
        return false;
      }
      // Clearing a selected slot resets the live parameters to their defaults.
      if (is_active_somewhere(params, s)) reset_live_parameters(params, setter);
      return true;
    }
  }
  return false;
}

void close_slot_menu_after_frame(SlotMenuState& menu, const SlotMenuFrameEvents& events) {
  // The menu closes after a choice, after a completed primary click outside the menu's widget, or
  // on Escape. Otherwise it stays open.
  if (events.chosen) menu.open = false;
  if (events.primary_click_completed && !events.pointer_over_widget) menu.open = false;
  if (events.escape_pressed) menu.open = false;
}

// This is the help text shown for the snapshot grids.
std::string_view snapshot_help_text() {
  return "Store and recall up to 16 parameter snapshots, organized in two grids of 8 slots each.\n"
         "\n"
         "- Click numbered buttons to select a snapshot slot (left grid or right grid)\n"
         "- Click the center store button (\u2295) to save current parameters to the selected slot\n"
         "- Empty slots are indicated by a folded corner\n"
         "- Use the morph fader to smoothly interpolate between left and right selected snapshots\n"
         "- Toggle switch enables/disables morphing between snapshots\n";
}

}  // namespace morvane::ui
