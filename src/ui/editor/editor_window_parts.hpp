#pragma once
// The main panel's areas and the secondary windows that the per-frame update
// places. The parameter area, the lower row and the preset bar are
// placeholders that draw nothing yet; the shell already calls each of them in
// its place.
#include "plugin/grain_plugin.hpp"
#include "plugin/plugin_editor.hpp"
#include "sound_engine/voice_counter.hpp"
#include "ui/editor/editor_window_state.hpp"
#include "ui/toolkit/drawing_context.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// The shared handles the editor draws from every frame (the host's handle
// comes with each window instead).
using EditorHandles = morvane::EditorHandles;

void settings_gear_button(Frame& frame, DrawingContext& context, EditorState& state, const EditorHandles& handles);
void parameter_area(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state);
// The contents of the quantization file row under the Pitch Quant slider
// (the parameter area gives 10 points of space and a left-to-right row).
void quant_file_row(Ui& row, const EditorHandles& handles, EditorState& state);
void lower_row(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state);
// Pieces of the lower row, each with the module of its window or panel.
void file_pool_entry(Ui& ui, const EditorHandles& handles, EditorState& state);
void snapshot_panel(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state);
void preset_bar(Ui& ui, const EditorHandles& handles, EditorState& state);

// The three secondary windows, each drawn while its record exists; they
// give their frame's action to the shell (Pitch Quantization, file pool) or
// act themselves (Settings).
QuantEditorAction quant_editor_window(Frame& frame, const QuantEditor& editor, bool busy);
PoolEditorAction file_pool_modal(Frame& frame, FilePoolEditor& editor);
void settings_window(Frame& frame, EditorState& state);

}  // namespace morvane::ui
