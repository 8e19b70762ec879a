#pragma once
// The snapshot panel's logic: sixteen slots (two grids of eight) that store
// the 24 morphable values, the store button, the slot menu (Copy / Paste /
// Clear) and the morph between the two active slots. The drawing code feeds
// clicks in and paints what these functions report; nothing here knows the
// toolkit. Every write reaches the host through the gesture tracker, as one
// begin / set / end gesture, except the morph's writes (set alone).
// Log target: morvane::ui::snapshot_manager.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/gestures.hpp"
#include "base/result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace morvane::ui {

// A stored value: float, or int32 for Att Curve, Rel Curve and Pitch Quant.
using SnapshotValue = std::variant<float, std::int32_t>;

// The 24 values of a snapshot in the order of `morph_keys` (the order of a
// SnapshotGroup's parameters).
struct SnapshotValues {
  std::array<SnapshotValue, morph_key_count> values{};
  bool operator==(const SnapshotValues&) const = default;
};

// Empty until the first successful Copy; a Paste leaves it as it is.
struct SnapshotClipboard {
  std::uint32_t has_data = 0;  // 0 empty, 1 holding `values`
  SnapshotValues values;
};

// The Copy / Paste / Clear menu of one slot; all zero (closed) at first.
struct SlotMenuState {
  std::size_t slot = 0;
  Point position;  // the menu's top-left corner, window coordinates
  bool open = false;
};

// --- Slot operations -------------------------------------------------------

// The group's current values ("Invalid snapshot index: {}",
// "Cannot copy empty snapshot").
Result<SnapshotValues> copy_snapshot(const GrainParams& params, std::size_t slot);
// Writes the values into the slot and marks it filled.
Status paste_snapshot(const GrainParams& params, GestureTracker& setter, std::size_t slot,
                      const SnapshotValues& values);
// Writes the defaults into the slot and marks it empty.
Status clear_snapshot(const GrainParams& params, GestureTracker& setter, std::size_t slot);
// Writes the values into the live parameters (exclusions do not apply).
void apply_snapshot(const GrainParams& params, GestureTracker& setter, const SnapshotValues& values);
// The 24 live quantities and the Density Mode Toggle back to their defaults.
void reset_live_parameters(const GrainParams& params, GestureTracker& setter);

// Blends the two active slots (or the overrides) by the Morph Slider into the
// live parameters, without gestures. Does nothing unless both slots are
// filled; an excluded key keeps its live value (`quant` also its latch).
void apply_snapshot_morph(const GrainParams& params, GestureTracker& setter, std::optional<std::size_t> left,
                          std::optional<std::size_t> right, const MorphExclusions& exclusions);

// --- Grids -----------------------------------------------------------------

inline constexpr std::size_t left_grid_base = 0;
inline constexpr std::size_t right_grid_base = 8;
inline constexpr float grid_cell_size = 25.0f;
inline constexpr float grid_cell_spacing = 5.0f;

// One cell of a 3 x 3 grid in reading order; the centre is the store button.
struct GridCell {
  bool store = false;
  std::size_t slot = 0;  // meaningful when !store
  int number = 0;        // the number shown: slot - base + 1
};
std::array<GridCell, 9> grid_cells(std::size_t base);

// `snapl` for the left grid, `snapr` for the right one.
std::size_t active_slot(const GrainParams& params, bool is_left);

struct SlotLook {
  bool filled = false;  // no folded corner
  bool active = false;  // highlighted fill and number colour
};
SlotLook slot_look(const GrainParams& params, bool is_left, std::size_t slot);

// A click on a slot: selects it (with a gesture) unless it is active already,
// then re-runs the morph with it as this grid's side while Morph Enabled is on.
void click_slot(const GrainParams& params, GestureTracker& setter, bool is_left, std::size_t slot,
                const MorphExclusions& exclusions);

// A secondary click on a slot opens (or moves) the menu there: at the
// pointer, else at the cell's centre.
void secondary_click_slot(SlotMenuState& menu, std::size_t slot, std::optional<Point> pointer, Point cell_centre);

// The store button: the live values into the grid's active slot, then the
// slot marked filled and Morph Enabled on. False when nothing was written.
bool store_active_slot(const GrainParams& params, GestureTracker& setter, bool is_left);

// --- Slot menu -------------------------------------------------------------

enum class SlotMenuItem { Copy, Paste, Clear };
inline constexpr std::array<SlotMenuItem, 3> slot_menu_items = {SlotMenuItem::Copy, SlotMenuItem::Paste,
                                                                SlotMenuItem::Clear};
std::string_view slot_menu_label(SlotMenuItem item);  // "Copy", "Paste", "Clear"
inline constexpr float slot_menu_min_width = 120.0f;

// Copy and Clear need a filled slot, Paste a clipboard holding a snapshot.
bool slot_menu_item_enabled(const GrainParams& params, const SlotMenuState& menu, const SnapshotClipboard& clipboard,
                            SlotMenuItem item);

// Runs a clicked item. True ("chosen") when it completed its work; a failure
// is logged ("Copy failed: {}" and so on) and the menu stays open. A
// disabled item does nothing.
bool run_slot_menu_item(const GrainParams& params, GestureTracker& setter, const SlotMenuState& menu,
                        SnapshotClipboard& clipboard, SlotMenuItem item);

// What the frame saw after the menu was drawn.
struct SlotMenuFrameEvents {
  bool chosen = false;                   // an item completed its work
  bool primary_click_completed = false;  // a primary click was released this frame
  bool pointer_over_widget = false;      // some widget is using the pointer
  bool escape_pressed = false;
};
// Closes the menu on a chosen item, on a primary click that no widget took,
// or on Escape.
void close_slot_menu_after_frame(SlotMenuState& menu, const SlotMenuFrameEvents& events);

// The panel's help text (hints mode), each line ended by a line break.
std::string_view snapshot_help_text();

}  // namespace morvane::ui
