#pragma once
// GrainPlugin seen by the format wrappers: parameters through the
// framework's registry, state as JSON bytes, restores prepared off the audio
// thread and swapped in by it.
#include <memory>

#include "framework/wrapper/plugin_core.hpp"
#include "plugin/plugin_editor.hpp"

namespace morvane {

// `editor_view`: how the instance's window is built; null for none.
std::unique_ptr<wrapper::PluginCore> new_grain_plugin_core(EditorViewFactory editor_view = nullptr);

}  // namespace morvane
