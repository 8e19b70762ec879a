#pragma once
// The editor window both formats host: the native window, the frame runner
// and the editor's content put together behind EditorView.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/editor_window_state.hpp"
#include "framework/host_state.hpp"
#include "framework/wrapper/editor_view.hpp"
#include "platform/plugin_window.hpp"
#include "ui/runtime/frame_runner.hpp"
#include "ui/toolkit/editor_content.hpp"

namespace morvane::ui {

using WindowOpener = std::function<std::unique_ptr<platform::PluginWindow>(
    std::uintptr_t parent, int width, int height, double scale, std::string& error)>;
using BackendMaker = std::function<std::unique_ptr<GpuBackend>(platform::PluginWindow& window)>;

struct EditorViewParts {
  std::unique_ptr<EditorContent> content;
  framework::EditorWindowStateHandle window_state;
  HostStateHandlePtr host_state;
  WindowOpener open_window;   // default: the X11 window
  BackendMaker make_backend;  // default: the GL renderer of the window's context
  FrameClock* clock = nullptr;  // default: the steady clock
};

std::unique_ptr<wrapper::EditorView> new_editor_window_view(EditorViewParts parts);

}  // namespace morvane::ui
