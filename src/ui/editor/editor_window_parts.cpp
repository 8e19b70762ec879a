#include "ui/editor/editor_window_parts.hpp"

#include "ui/preset_bar_row.hpp"
#include "ui/snapshot_panel.hpp"

namespace morvane::ui {

// Not built yet: the areas stay empty.
void settings_gear_button(Frame&, DrawingContext&, EditorState&, const EditorHandles&) {}
void parameter_area(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
// The lower row's composition, until its own module draws the Max Voices column.
void lower_row(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state) {
  ui.add_space(44.0f);
  ui.vertical([&](Ui& column) {
    column.add_space(38.0f);
    file_pool_entry(column, handles, state);
  });
  ui.add_space(21.0f);
  snapshot_panel(ui, handles, setter, state);
  ui.add_space(-30.0f);
}
void file_pool_entry(Ui&, const EditorHandles&, EditorState&) {}

void snapshot_panel(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state) {
  const GrainParams& params = *handles.params;
  draw_snapshot_panel(ui, {params, setter, state.hints_mode, state.slot_menu, state.snapshot_clipboard,
                           state.morph_exclusions.current(params), state.last_morph_position});
}

void preset_bar(Ui& ui, const EditorHandles& handles, EditorState& state) {
  if (!state.preset_bar)
    state.preset_bar.emplace(PresetContext{state.host_state_slot, state.current_preset}, handles.params);
  draw_preset_bar(ui, *state.preset_bar, state.hints_mode);
}

QuantEditorAction quant_editor_window(Frame&, const QuantEditor&, QuantEditor&) { return QuantEditorAction::Keep; }
PoolEditorAction file_pool_modal(Frame&, FilePoolEditor&) { return PoolEditorKeep{}; }
void settings_window(Frame&, EditorState&) {}

}  // namespace morvane::ui
