#include "ui/editor/editor_window_parts.hpp"

namespace morvane::ui {

// Not built yet: the areas stay empty.
void settings_gear_button(Frame&, DrawingContext&, EditorState&, const EditorHandles&) {}
void parameter_area(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
void lower_row(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
void file_pool_entry(Ui&, const EditorHandles&, EditorState&) {}
void snapshot_panel(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
void preset_bar(Ui&, const EditorHandles&, EditorState&) {}

QuantEditorAction quant_editor_window(Frame&, const QuantEditor&, QuantEditor&) { return QuantEditorAction::Keep; }
PoolEditorAction file_pool_modal(Frame&, FilePoolEditor&) { return PoolEditorKeep{}; }
void settings_window(Frame&, EditorState&) {}

}  // namespace morvane::ui
