#include "ui/editor/editor_window_parts.hpp"

#include "ui/file_pool/pool_drawing.hpp"
#include "ui/settings/crash_log_opening.hpp"
#include "ui/settings/settings_drawing.hpp"
#include "ui/toml_editor/quant_drawing.hpp"

namespace morvane::ui {

void settings_gear_button(Frame& frame, DrawingContext& context, EditorState& state, const EditorHandles& handles) {
  constexpr const char* kName = "settings_gear_icon";
  auto found = state.texture_cache.find(kName);
  if (found == state.texture_cache.end()) {
    const GearPicture& picture = gear_picture();
    if (!picture.rgba.empty())
      if (ImTextureID texture =
              context.upload_texture(kName, picture.rgba.data(), picture.width, picture.height, TextureFilter::Linear))
        found = state.texture_cache.emplace(kName, texture).first;
  }
  const ImTextureID gear = found == state.texture_cache.end() ? nullptr : found->second;
  draw_settings_gear(frame, gear, state.settings_window, state.applied_settings, *handles.params);
}

// Not built yet: the areas stay empty.
void parameter_area(Ui& ui, const EditorHandles& handles, GestureTracker&, EditorState& state) {
  // Until the full area exists: the quantization file row in the third
  // column's place.
  ui.add_space(55.0f);
  ui.horizontal([&](Ui& row) {
    row.add_space(560.0f);
    quant_file_row(row, handles, state);
  });
}
void lower_row(Ui& ui, const EditorHandles& handles, GestureTracker&, EditorState& state) {
  // Until the full row exists: its first piece where the row puts it.
  ui.add_space(44.0f);
  file_pool_entry(ui, handles, state);
}
void snapshot_panel(Ui&, const EditorHandles&, GestureTracker&, EditorState&) {}
void preset_bar(Ui&, const EditorHandles&, EditorState&) {}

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
  poll_settings_window(state.settings_window, state.applied_settings);
  draw_settings_window(frame, state.settings_window, preset_context(state), [] { spawn_open_crash_log(); });
}

}  // namespace morvane::ui
