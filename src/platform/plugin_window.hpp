#pragma once
// The plug-in's native window as the editor runtime uses it: a child of the
// host's window with its own OpenGL context, its input as plain events, the
// cursor, the keyboard focus and the clipboard. All calls on the UI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_stroke.hpp"

namespace morvane::platform {

enum class GlFlavor : std::uint8_t { Core33, Legacy21 };

enum class MouseCursor : std::uint8_t {
  Arrow, Hand, Move, Text, ResizeNS, ResizeEW, ResizeNESW, ResizeNWSE, NotAllowed, Hidden
};

struct WindowEvent {
  enum class Type : std::uint8_t {
    PointerMove, ButtonDown, ButtonUp, Wheel, PointerLeave, KeyDown, KeyUp, FocusLost
  };
  Type type = Type::PointerMove;
  float x = 0.0f, y = 0.0f;  // pointer, in points (window pixels / scale)
  int button = 0;            // 0 left, 1 right, 2 middle
  float wheel_x = 0.0f, wheel_y = 0.0f;
  KeyStroke key;
  Modifiers mods;  // state at the event
  // What it takes to hand a key event on to the host unchanged.
  std::uint32_t native_code = 0;
  std::uint32_t native_state = 0;
  std::uint64_t native_time = 0;
};

class PluginWindow {
 public:
  virtual ~PluginWindow() = default;

  virtual GlFlavor gl_flavor() const = 0;
  // Identifies this window's GL context while it lives.
  virtual const void* gl_context() const = 0;
  virtual int event_fd() const = 0;
  // Whether the window paces its own frames with a 15 ms timer of its own
  // (Windows, whose hosts give VST3 plug-ins no run loop) instead of the
  // host's timer driving them.
  virtual bool paces_own_frames() const { return false; }
  // Where it does: from now on that timer calls `tick` on the UI thread.
  virtual bool run_own_timer(std::function<void()> /*tick*/) { return false; }
  // False once the host destroyed our window under us.
  virtual bool alive() const = 0;
  // Whether the window can be seen: it and every window above it mapped,
  // and not zero-sized. X: as of the events poll_events has read, so a
  // change is seen once they are read; no request to the server, cheap
  // enough for every frame.
  virtual bool viewable() = 0;

  // Reads every pending native event and appends what the editor needs.
  virtual void poll_events(std::vector<WindowEvent>& out) = 0;

  // Makes our GL context current, remembering the host's; false when it
  // cannot be. end_drawing shows the frame (when `present`) and puts the
  // host's context back.
  virtual bool begin_drawing() = 0;
  virtual void end_drawing(bool present) = 0;

  virtual void set_cursor(MouseCursor cursor) = 0;
  // Keyboard focus for text entry, and back to whoever had it before.
  virtual void take_focus() = 0;
  virtual void return_focus() = 0;
  // Whether keys reach this window itself now (Windows: it holds the
  // keyboard focus), so a host's own key calls would repeat them.
  virtual bool has_keyboard_focus() const { return false; }
  virtual void set_clipboard(const std::string& utf8) = 0;
  virtual std::string clipboard() = 0;
  // Decides each key event the moment the window reads it: true, the editor
  // takes it (poll_events hands it out); false, it goes on to the host's
  // window at once, in order, while the modifiers are still as they were.
  using KeyRouter = std::function<bool(const WindowEvent&)>;
  virtual void route_keys(KeyRouter router) = 0;
  // A new size (pixels) and scale (pixels per point) while open: the host
  // changed its scale, or the system did.
  virtual void resize(int width, int height, double scale) = 0;
  // The scale the system gives this window (Windows: its monitor's DPI /
  // 96, as the host's DPI awareness lets us see it); 0 where the system
  // says nothing and the host's scale alone counts (X11).
  virtual double system_scale() const { return 0.0; }
  // What our dialogs are owned by while this window is open (the host's
  // top-level window; dialog_owner.hpp); 0 for none.
  virtual std::uintptr_t dialog_owner() const { return 0; }
};

// The window as a child of the host's window `parent` (an X11 window or an
// HWND), `width` x `height` pixels, `scale` pixels per point. Null with
// `error` set when there is no display or no usable OpenGL context.
std::unique_ptr<PluginWindow> open_plugin_window(std::uintptr_t parent, int width, int height,
                                                 double scale, std::string& error);

// The GL context current on this thread (null: none).
const void* current_gl_context();

}  // namespace morvane::platform
