#pragma once
// Runs the editor's frames in drawing contexts of its own: builds a context
// (the content installs its fonts before the first frame), hands each frame
// its input and time, and survives anything a frame throws or asserts: the
// frame is dropped, the failure logged once, the content told, and the
// drawing context rebuilt for the next frame. The content (the editor's
// state) is never dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin_window.hpp"
#include "ui/runtime/gpu_backend.hpp"
#include "ui/runtime/runtime_drawing_context.hpp"
#include "ui/toolkit/editor_content.hpp"

namespace morvane::ui {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double seconds() = 0;
};
FrameClock& steady_frame_clock();

class ClipboardAccess {
 public:
  virtual ~ClipboardAccess() = default;
  virtual std::string get() = 0;
  virtual void set(const std::string& utf8) = 0;
};

struct FrameOutcome {
  bool drawn = false;
  bool failed = false;
  bool want_text_input = false;
  platform::MouseCursor cursor = platform::MouseCursor::Arrow;
};

// Failures in a row after which an opening stops drawing.
inline constexpr int kMaxFailedFrames = 3;

class FrameRunner {
 public:
  using BackendFactory = std::function<std::unique_ptr<GpuBackend>()>;

  FrameRunner(EditorContent& content, BackendFactory make_backend, FrameClock& clock,
              ClipboardAccess* clipboard, float width, float height, float scale);
  ~FrameRunner();
  FrameRunner(const FrameRunner&) = delete;
  FrameRunner& operator=(const FrameRunner&) = delete;

  // One frame, with the window's GL context current.
  FrameOutcome run_frame(const std::vector<platform::WindowEvent>& events, WindowControls& controls);
  // The pointer's buttons came up unseen (the window went while one was
  // held): no widget stays held, and none takes it for a click or a drag.
  void release_pointer();
  // Drops the drawing context; frees its GPU objects only while its GL
  // context is current.
  void drop_context();
  // Pixels per point from the next frame on. The font atlas is the same at
  // every scale (the toolkit draws it scaled), so the context is kept.
  void set_scale(float scale);

  RuntimeDrawingContext* context() { return context_.get(); }
  bool gave_up() const { return gave_up_; }
  int failures() const { return failures_; }

 private:
  bool build_context();
  void fail(const char* what);

  EditorContent& content_;
  BackendFactory make_backend_;
  FrameClock& clock_;
  ClipboardAccess* clipboard_;
  float width_, height_, scale_;
  std::unique_ptr<RuntimeDrawingContext> context_;
  double last_time_ = -1.0;
  int failures_in_row_ = 0;
  int failures_ = 0;
  bool logged_ = false;
  bool gave_up_ = false;
  std::string clipboard_text_;
};

// The window's events as the toolkit's input state.
void feed_toolkit_input(const std::vector<platform::WindowEvent>& events);
// The toolkit's key map over our key slots.
void map_toolkit_keys();

}  // namespace morvane::ui
