#pragma once
// The main panel's areas and the secondary windows that the per-frame update
// places. Each area and window is drawn by the module that owns it; the shell
// calls each of them in its place.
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
void parameter_area(Ui& ui, DrawingContext& context, const EditorHandles& handles, GestureTracker& setter,
                    EditorState& state);
void lower_row(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state);
// Under the Pitch Quant row: the quantization file's buttons and name.
void quant_file_row(Ui& ui, const EditorHandles& handles, EditorState& state);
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
