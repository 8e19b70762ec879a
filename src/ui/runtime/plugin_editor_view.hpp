#pragma once
// The editor window of one plug-in instance, as the module hands it to the
// plug-in core.
#include <memory>

#include "framework/wrapper/editor_view.hpp"
#include "plugin/plugin_editor.hpp"

namespace morvane::ui {

std::unique_ptr<wrapper::EditorView> new_plugin_editor_view(const EditorHandles& handles);

}  // namespace morvane::ui
