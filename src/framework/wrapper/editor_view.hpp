#pragma once
// The plug-in's window as both formats host it: the CLAP gui extension and
// the VST3 IPlugView drive one of these per instance. Every call comes on the
// host's main (UI) thread.
#include <cstdint>
#include <functional>

namespace morvane::wrapper {

class EditorView {
 public:
  virtual ~EditorView() = default;

  // Logical size in points; fixed (the window is not resizable).
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;
  // The host's scale (pixels per point), taken whenever it is positive and
  // finite; from then on it wins over the system's. While open the window
  // is resized and redrawn at once and the size listener told.
  virtual bool set_scale(double scale) = 0;
  // Pixels per point now: the host's, else the system's once the window is
  // open (where the system has one), else 1.
  virtual double scale() const = 0;
  // Told (on the UI thread, inside the call that changed it) the new size in
  // pixels whenever the open window's size changes: the wrapper asks the
  // host to resize its window to match.
  virtual void set_size_listener(std::function<void(std::uint32_t width, std::uint32_t height)> /*listener*/) {}

  // What a window that paces its own frames runs from its 15 ms timer (the
  // wrapper's tick, which ends in on_timer); set before open.
  virtual void set_window_tick(std::function<void()> /*tick*/) {}
  // After open: whether the window paces its own frames (Windows, whose
  // hosts give VST3 plug-ins no run loop); otherwise the wrapper drives them
  // from the host's timer or run loop.
  virtual bool paces_own_frames() const { return false; }

  // Opens the window as a child of the host's window (X11 window or HWND). False when no
  // window could be made (no display, no usable GL context).
  virtual bool open(std::uintptr_t parent_window) = 0;
  // Ends every open gesture, then drops the window and its drawing context.
  virtual void close() = 0;
  virtual bool is_open() const = 0;

  // The X connection's file descriptor while open, -1 otherwise. The host
  // watches it for reading and calls on_fd_ready.
  virtual int event_fd() const = 0;
  virtual void on_fd_ready() = 0;
  // The 15 ms window timer: handles pending window events, draws a frame
  // while the window can be seen and the host has not hidden it.
  virtual void on_timer() = 0;
  // CLAP show / hide: a hidden window draws nothing, as one that cannot be seen.
  virtual void set_hidden(bool) {}
  // UI thread, whether the window is open, hidden or closed: runs the work
  // the editor's other threads handed to this thread (the plug-in's UI tick).
  virtual void run_posted_work() {}
  // A state the host loads itself, which `apply` restores (on its UI
  // thread, or another of its threads), whether the window is open or not:
  // the state changes the editor queued before it are dropped; one under
  // way finishes first, unless it waits for the UI thread.
  virtual void host_load(const std::function<void()>& apply) { apply(); }

  // VST3 onKeyDown / onKeyUp: whether the editor takes this key. `character`
  // is the UTF-16 unit the host reports (0 for none), `virtual_key` the
  // format's virtual key code (0 for none).
  virtual bool takes_key(char16_t character, std::int16_t virtual_key,
                         std::int16_t modifiers) const = 0;
  // VST3 onKeyDown (`pressed`) / onKeyUp: hands a key the editor takes to
  // it and answers true; false leaves the key to the host. A release is
  // taken when its press was.
  virtual bool host_key(bool pressed, char16_t character, std::int16_t virtual_key,
                        std::int16_t modifiers) {
    return pressed && takes_key(character, virtual_key, modifiers);
  }
};

}  // namespace morvane::wrapper
