/*
 * Builds the editor content from the instance's handles and passes it, with their window state and
 * host state, to new_editor_window_view; open_window, make_backend and clock stay unset.
 */
#include "ui/runtime/plugin_editor_view.hpp"

#include "ui/runtime/editor_window_view.hpp"
#include "ui/editor/editor_window.hpp"

namespace morvane::ui {

std::unique_ptr<wrapper::EditorView> new_plugin_editor_view(const EditorHandles& handles) {
  EditorViewParts parts;
  parts.content = build_editor_content(handles);
  parts.window_state = handles.window_state;
  parts.host_state = handles.host_state;
  return new_editor_window_view(std::move(parts));
}

}  // namespace morvane::ui
