#pragma once
// The meeting point of the window runtime (window, input, frames, GPU) and
// the editor's content (panels, widgets, gestures). The runtime owns the
// toolkit context and runs each frame; the content draws into it.
#include <functional>
#include <string>
#include <string_view>

#include "framework/host_state.hpp"
#include "ui/toolkit/drawing_context.hpp"

namespace morvane::ui {

// The keys the editor takes from the host this frame; every other key press
// goes on to the host. The runtime adds, on its own, every printable and
// editing key and Escape while a text field has focus.
struct KeyCapture {
  std::u32string characters;  // one-character keys, e.g. U".ABC...xyz0..9"
  bool enter = false;
  bool backspace = false;
  bool escape = false;  // while a modal or popup is open
};

// The window layer as the per-frame step sees it.
class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual void set_key_capture(KeyCapture capture) = 0;
  // Asks for a frame within `seconds` even without input (frames come every
  // 15 ms anyway while the host's timer runs).
  virtual void request_repaint_after(double seconds) = 0;
};

class EditorContent {
 public:
  virtual ~EditorContent() = default;
  // The host opens the window: keep its handle for the editor's host-state
  // operations (replacing that of an earlier window). Before build_context.
  virtual void window_opening(HostStateHandlePtr handle) = 0;
  // A new drawing context exists and no frame has started in it: install
  // fonts and styles here (the font atlas is locked during a frame).
  virtual void build_context(DrawingContext& context) = 0;
  // One frame, between the toolkit's NewFrame and Render. Time comes from
  // the toolkit's clock (io.DeltaTime, ImGui::GetTime()), which the runtime
  // sets and tests inject.
  virtual void update(DrawingContext& context, WindowControls& window) = 0;
  // The frame failed (a toolkit assertion or an exception); the runtime
  // drops the drawing context and builds a new one. End every open gesture.
  virtual void frame_failed(std::string_view what) = 0;
  // The window can no longer be seen (frames stop until it can): end every
  // open gesture; everything else stays as it is.
  virtual void window_hidden() = 0;
  // The window is closing: end every open gesture. The content (the
  // editor's state) lives on until the plug-in instance goes.
  virtual void window_closed() = 0;
  // UI thread, on every tick of the plug-in's, with the window open, hidden
  // or closed: runs what the editor's other threads handed to this thread.
  virtual void run_posted_work() {}
  // A state the host loads itself, which `apply` restores (on the UI thread
  // or another thread of the host's): the state changes still queued before
  // it are dropped, so that none of them lands over it; one under way
  // finishes first, unless it waits for the UI thread.
  virtual void host_load(const std::function<void()>& apply) { apply(); }
};

}  // namespace morvane::ui
