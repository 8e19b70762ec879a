#pragma once
// The VST3 IPlugView over the instance's editor window, fixed size: X11
// embedding with frames and window events from the host's IRunLoop, or on
// Windows an HWND whose frames come from the window's own timer.
#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"
#include "framework/wrapper/vst3_ui_thread.hpp"

namespace morvane::wrapper {

// A new view (one reference, the caller's). `owner` is kept alive while the
// view lives, and `ui_thread` (its, or null) with it: the view's attach and
// timer claim the host's UI thread there, and each frame is one of its
// turns.
vst3::IPlugView* new_vst3_view(vst3::FUnknown* owner, PluginCore& core, EditorView& editor,
                               Vst3UiThread* ui_thread = nullptr);

}  // namespace morvane::wrapper
