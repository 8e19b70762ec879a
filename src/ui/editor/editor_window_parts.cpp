/*
 * Gathers each main-panel area's and secondary window's inputs from the EditorHandles, the
 * GestureTracker and the EditorState, then hands them to the drawing module that owns that area.
 * parameter_area and lower_row pass lambdas that draw nested pieces (the quant file row, the file
 * pool entry, the snapshot panel) inside the rows those modules lay out. Two pieces keep lazily
 * made state in the EditorState: the gear's texture in texture_cache and the PresetBar in
 * preset_bar, each made on the first frame that needs it.
 */
#include "ui/editor/editor_window_parts.hpp"

#include "ui/editor/setup.hpp"
#include "ui/file_pool/pool_drawing.hpp"
#include "ui/parameter_panel/parameter_area.hpp"
#include "ui/preset_bar/preset_bar_row.hpp"
#include "ui/settings/settings_drawing.hpp"
#include "ui/snapshot_manager/snapshot_panel.hpp"
#include "ui/toml_editor/quant_drawing.hpp"

namespace morvane::ui {

void parameter_area(Ui& ui, DrawingContext& context, const EditorHandles& handles, GestureTracker& setter,
                    EditorState& state) {
  // The row lambda captures handles and state by reference and is only called while parameter_area
  // draws, so those references are still valid when it runs.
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

void settings_gear_button(Frame& frame, DrawingContext& context, EditorState& state, const EditorHandles& handles) {
  constexpr const char* kName = "settings_gear_icon";
  // The gear texture is uploaded once and then found by name. If the picture is empty or the
  // upload gives a null handle, nothing is cached, and the next frame tries again.
  auto found = state.texture_cache.find(kName);
  if (found == state.texture_cache.end()) {
    const RgbaImage& picture = load_settings_gear_image();
    if (!picture.pixels.empty())
      if (TextureHandle texture = context.upload_texture(kName, picture.pixels.data(), picture.width, picture.height,
                                                         TextureFilter::Linear))
        found = state.texture_cache.emplace(kName, texture).first;
  }
  const TextureHandle gear = found == state.texture_cache.end() ? nullptr : found->second;
  draw_settings_gear(frame, gear, state.settings_window, state.applied_settings, *handles.params);
}

void snapshot_panel(Ui& ui, const EditorHandles& handles, GestureTracker& setter, EditorState& state) {
  const GrainParams& params = *handles.params;
  // current(params) is taken on every frame, so the panel sees the exclusions that match the
  // params as they are now.
  draw_snapshot_panel(ui, {params, setter, state.hints_mode, state.slot_menu, state.snapshot_clipboard,
                           state.morph_exclusions.current(params), state.last_morph_position});
}

void preset_bar(Ui& ui, const EditorHandles& handles, EditorState& state) {
  // The bar is made on its first draw and kept in the state afterwards, so its commands in flight
  // carry over to later frames.
  if (!state.preset_bar)
    state.preset_bar.emplace(preset_context(state), handles.params);
  draw_preset_bar(ui, *state.preset_bar, state.hints_mode);
}

void quant_file_row(Ui& row, const EditorHandles& handles, EditorState& state) {
  quant_file_row_contents(row, state.quant_window, state.host_state_slot, *handles.params);
}

void file_pool_entry(Ui& ui, const EditorHandles& handles, EditorState& state) {
  file_pool_column(ui, state.file_pool_editor, *handles.params, state.pool_applying);
}

QuantEditorAction quant_editor_window(Frame& frame, const QuantEditor& editor, bool busy) {
  return draw_quant_editor_window(frame, editor, busy);
}

PoolEditorAction file_pool_modal(Frame& frame, FilePoolEditor& editor) { return draw_file_pool_modal(frame, editor); }

void settings_window(Frame& frame, EditorState& state) {
  // The window's state is polled into applied_settings before it is drawn, so this frame draws the
  // window after that update.
  poll_settings_window(state.settings_window, state.applied_settings);
  draw_settings_window(frame, state.settings_window, preset_context(state));
}

}  // namespace morvane::ui
