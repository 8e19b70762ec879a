#include "ui/editor/editor_window_parts.hpp"

#include "ui/editor/setup.hpp"
#include "ui/parameter_panel/parameter_area.hpp"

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
void snapshot_panel(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
void preset_bar(Ui&, const EditorHandles&, EditorState&) {}

QuantEditorAction quant_editor_window(Frame&, const QuantEditor&, QuantEditor&) { return QuantEditorAction::Keep; }
PoolEditorAction file_pool_modal(Frame&, FilePoolEditor&) { return PoolEditorKeep{}; }
void settings_window(Frame&, EditorState&) {}

}  // namespace morvane::ui
