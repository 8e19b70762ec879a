#include "ui/editor/editor_window_parts.hpp"

#include "ui/editor/setup.hpp"
#include "ui/parameter_panel/parameter_area.hpp"
#include "ui/preset_bar_row.hpp"
#include "ui/snapshot_panel.hpp"

namespace morvane::ui {

void parameter_area(Ui& ui, DrawingContext& context, const EditorHandles& handles, GestureTracker& setter,
                    EditorState& state) {
  PanelInputs in{*handles.params,
                 setter,
                 *handles.num_of_files,
                 state.hints_mode,
                 {context, load_curve_images(), state.curve_textures},
                 [&](Ui& row) { quant_file_row(row, handles, state); }};
  parameter_area(ui, in);
}

void lower_row(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state) {
  LowerRowInputs in{*handles.params, setter, *handles.voice_counter,
                    [&](Ui& column) { file_pool_entry(column, handles, state); },
                    [&](Ui& row) { snapshot_panel(row, handles, setter, state); }};
  lower_row(ui, in);
}

// Not built yet: the areas stay empty.
void settings_gear_button(Frame&, DrawingContext&, EditorState&, const EditorHandles&) {}
void quant_file_row(Ui&, const EditorHandles&, EditorState&) {}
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
