#include "ui/runtime/frame_runner.hpp"

#include <chrono>
#include <stdexcept>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/runtime/toolkit_assertion.hpp"
#include "ui/toolkit/guards.hpp"
#include "base/logging.hpp"

// The toolkit checks itself with assert(); the plug-in (and the tests of
// this runtime) are linked with --wrap=__assert_fail so that a failed check
// becomes an exception the frame catches instead of an abort of the host.
// The C library declares __assert_fail noreturn: the code after a call to it
// is padding or another function, so this wrapper must never return. A
// throw unwinds through the toolkit's frames (they have unwind tables; most
// have no cleanups). It cannot leave a few of the toolkit's functions whose
// cleanup tables leave the call out (the throw would end in
// std::terminate): text input (InputTextEx), tables, columns, list
// clippers, font atlas building and the toolkit's destructors. The editor
// keeps those checks unreachable: fonts are fixed data built before the
// first frame and tested headless, and it uses no tables, columns or
// clippers; a text field must pass InputTextEx valid arguments.
extern "C" [[noreturn]] void __wrap___assert_fail(const char* assertion, const char* file,
                                                  unsigned int line, const char* function) {
  throw morvane::ui::ToolkitAssertion(std::string(file ? file : "?") + ":" + std::to_string(line) +
                                      ": " + (function ? function : "?") + ": check '" +
                                      (assertion ? assertion : "?") + "' failed");
}

#if defined(_WIN32)
// Windows: the toolkit's assert calls the C runtime's _assert through its
// import slot, __imp__assert; the plug-in is linked with
// --wrap=__imp__assert, so that slot is this pointer to the same throw.
extern "C" [[noreturn]] void morvane_toolkit_assert(const char* assertion, const char* file, unsigned line) {
  __wrap___assert_fail(assertion, file, line, nullptr);
}
extern "C" {
void (*__wrap___imp__assert)(const char*, const char*, unsigned) = morvane_toolkit_assert;
}
#endif

namespace morvane::ui {
namespace {

class SteadyFrameClock final : public FrameClock {
 public:
  double seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

platform::MouseCursor window_cursor(ImGuiMouseCursor cursor) {
  using platform::MouseCursor;
  switch (cursor) {
    case ImGuiMouseCursor_Hand: return MouseCursor::Hand;
    case ImGuiMouseCursor_ResizeAll: return MouseCursor::Move;
    case ImGuiMouseCursor_TextInput: return MouseCursor::Text;
    case ImGuiMouseCursor_ResizeNS: return MouseCursor::ResizeNS;
    case ImGuiMouseCursor_ResizeEW: return MouseCursor::ResizeEW;
    case ImGuiMouseCursor_ResizeNESW: return MouseCursor::ResizeNESW;
    case ImGuiMouseCursor_ResizeNWSE: return MouseCursor::ResizeNWSE;
    case ImGuiMouseCursor_NotAllowed: return MouseCursor::NotAllowed;
    case ImGuiMouseCursor_None: return MouseCursor::Hidden;
    default: return MouseCursor::Arrow;
  }
}

}  // namespace

FrameClock& steady_frame_clock() {
  static SteadyFrameClock clock;
  return clock;
}

FrameRunner::FrameRunner(EditorContent& content, BackendFactory make_backend, FrameClock& clock,
                         ClipboardAccess* clipboard, float width, float height, float scale)
    : content_(content), make_backend_(std::move(make_backend)), clock_(clock), clipboard_(clipboard),
      width_(width), height_(height), scale_(scale > 0.0f ? scale : 1.0f) {}

FrameRunner::~FrameRunner() { drop_context(); }

void FrameRunner::set_scale(float scale) {
  if (scale > 0.0f) scale_ = scale;
}

void FrameRunner::release_pointer() {
  if (!context_) return;
  ContextScope scope(context_->imgui());
  ImGuiIO& io = ImGui::GetIO();
  for (int i = 0; i < IM_ARRAYSIZE(io.MouseDown); ++i) {
    io.MouseDown[i] = false;
    io.MouseDownDuration[i] = -1.0f;  // no release event in the next frame either
  }
  ImGui::ClearActiveID();
}

void FrameRunner::drop_context() {
  if (!context_) return;
  try {
    ContextScope scope(context_->imgui());
    context_->release_gpu();
  } catch (const std::exception& e) {
    MV_LOG_ERROR("morvane::ui::runtime", "Freeing the drawing context's GPU objects failed: {}", e.what());
  }
  context_.reset();
}

bool FrameRunner::build_context() {
  std::unique_ptr<GpuBackend> gpu = make_backend_ ? make_backend_() : nullptr;
  if (!gpu) throw std::runtime_error("no renderer for the window's GL context");
  context_ = std::make_unique<RuntimeDrawingContext>(std::move(gpu));
  ContextScope scope(context_->imgui());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "morvane_x11";
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  io.DisplaySize = ImVec2(width_, height_);
  io.DisplayFramebufferScale = ImVec2(scale_, scale_);
  map_toolkit_keys();
  io.ClipboardUserData = this;
  io.GetClipboardTextFn = [](void* user) -> const char* {
    auto* self = static_cast<FrameRunner*>(user);
    self->clipboard_text_ = self->clipboard_ ? self->clipboard_->get() : std::string();
    return self->clipboard_text_.c_str();
  };
  io.SetClipboardTextFn = [](void* user, const char* text) {
    auto* self = static_cast<FrameRunner*>(user);
    if (self->clipboard_ && text) self->clipboard_->set(text);
  };
  content_.build_context(*context_);
  // The font atlas is built now, with the content's fonts and before any
  // frame (the toolkit locks it while a frame runs).
  unsigned char* pixels = nullptr;
  int atlas_width = 0, atlas_height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);
  if (!pixels || !io.Fonts->IsBuilt()) throw std::runtime_error("the font atlas could not be built");
  if (!context_->start_gpu()) throw std::runtime_error("the renderer could not start");
  last_time_ = -1.0;
  return true;
}

FrameOutcome FrameRunner::run_frame(const std::vector<platform::WindowEvent>& events,
                                    WindowControls& controls) {
  FrameOutcome outcome;
  if (gave_up_) return outcome;
  (void)take_failed_close();  // a note from outside our frames
  try {
    if (!context_) build_context();
    ContextScope scope(context_->imgui());
    ImGuiIO& io = ImGui::GetIO();
    const double now = clock_.seconds();
    // The toolkit needs a positive step; the first frame of a context
    // counts as one 60th of a second.
    io.DeltaTime = last_time_ < 0.0 ? 1.0f / 60.0f : static_cast<float>(std::max(now - last_time_, 1e-4));
    last_time_ = now;
    io.DisplaySize = ImVec2(width_, height_);
    io.DisplayFramebufferScale = ImVec2(scale_, scale_);
    feed_toolkit_input(events);
    context_->gpu().new_frame();
    ImGui::NewFrame();
    content_.update(*context_, controls);
    // A scope's closing call failed inside a destructor: the toolkit's
    // stacks are off, so this frame is not drawn.
    if (auto what = take_failed_close()) throw ToolkitAssertion(*what);
    ImGui::Render();
    context_->gpu().render(ImGui::GetDrawData());
    outcome.drawn = true;
    outcome.want_text_input = io.WantTextInput;
    outcome.cursor = window_cursor(ImGui::GetMouseCursor());
    failures_in_row_ = 0;
  } catch (const std::exception& e) {
    fail(e.what());
    outcome.failed = true;
  } catch (...) {
    fail("an unknown error");
    outcome.failed = true;
  }
  return outcome;
}

void FrameRunner::fail(const char* what) {
  ++failures_;
  ++failures_in_row_;
  if (!logged_) {
    logged_ = true;
    MV_LOG_ERROR("morvane::ui::runtime", "An editor frame failed and its drawing context is rebuilt: {}",
                 what);
  }
  try {
    content_.frame_failed(what);
  } catch (const std::exception& e) {
    MV_LOG_ERROR("morvane::ui::runtime", "The editor could not recover from a failed frame: {}", e.what());
  } catch (...) {
  }
  drop_context();
  if (failures_in_row_ >= kMaxFailedFrames) {
    gave_up_ = true;
    MV_LOG_ERROR("morvane::ui::runtime", "{} editor frames failed in a row; the window stays empty",
                 failures_in_row_);
  }
}

}  // namespace morvane::ui
