#pragma once
// The snapshot panel as drawn: the two grids of slots around their store
// buttons, the morph fader between them, the slot menu (Copy / Paste /
// Clear) and, in hints mode, the help tooltip. The logic lives in
// snapshot_manager.hpp; every write goes through the gesture tracker.
#include "plugin/grain_params.hpp"
#include "ui/snapshot_manager/snapshot_manager.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct SnapshotPanelInputs {
  const GrainParams& params;
  GestureTracker& setter;
  bool hints_mode = false;
  SlotMenuState& menu;
  SnapshotClipboard& clipboard;
  const MorphExclusions& exclusions;  // as the `morphex` text holds them now
  float& last_morph_position;
};

// Draws the panel in `ui`'s layout; the slot menu floats above everything.
Response draw_snapshot_panel(Ui& ui, const SnapshotPanelInputs& in);

// One grid of eight slots around its store button (base 0 left, 8 right).
void snapshot_grid(Ui& ui, const SnapshotPanelInputs& in, bool is_left, std::size_t base);

// The toolkit id of the slot menu's floating area.
WidgetId slot_menu_id();

}  // namespace morvane::ui
