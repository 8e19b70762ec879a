#pragma once
// The VST3 IPlugView over the instance's editor window, fixed size: X11
// embedding with frames and window events from the host's IRunLoop, or on
// Windows an HWND whose frames come from the window's own timer.
#include <functional>

#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

// A new view (one reference, the caller's). `owner` is kept alive while the
// view lives; `ui_call` runs first in the view's attach and timer, which
// name the host's UI thread.
vst3::IPlugView* new_vst3_view(vst3::FUnknown* owner, PluginCore& core, EditorView& editor,
                               std::function<void()> ui_call = {});

}  // namespace morvane::wrapper
