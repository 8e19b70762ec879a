// The plug-in window over Xlib and GLX, on a connection of our own.
//
// Index: error trap (X errors of our connection never reach the host's
// handler) · GL context creation (3.3 core, else 2.1) · opening and closing ·
// events to WindowEvent (and to the map watch that tells whether the window
// can be seen) · drawing scope (the host's context saved and put
// back) · cursor, focus, key forwarding · CLIPBOARD selection.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string_view>

#include "platform/plugin_window.hpp"
#include "platform/x_error_trap_posix.hpp"
#include "platform/x_keys_posix.hpp"
#include "platform/x_map_watch_posix.hpp"

namespace morvane::platform {
namespace {

// Events selected on our child window. StructureNotify brings the DestroyNotify that marks the
// window gone, along with the structure changes the map watch is given.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask;

// glXCreateContextAttribsARB and its constants (GLX_ARB_create_context).
using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
constexpr int kContextMajor = 0x2091;
constexpr int kContextMinor = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfile = 0x00000001;
using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);

// Matches `name` only as a whole space-separated token. For example, looking for
// GLX_ARB_create_context in a list that holds only GLX_ARB_create_context_profile finds a hit
// followed by '_', skips past it and returns false.
bool has_extension(const char* list, std::string_view name) {
  if (!list) return false;
  std::string_view all(list);
  std::size_t at = 0;
  while ((at = all.find(name, at)) != std::string_view::npos) {
    const bool starts = at == 0 || all[at - 1] == ' ';
    const std::size_t end = at + name.size();
    if (starts && (end == all.size() || all[end] == ' ')) return true;
    // Continues after a rejected hit, since the same name may appear later as a whole token.
    at = end;
  }
  return false;
}

// Tries a 3.3 core context, then a 2.1 context through glXCreateContextAttribsARB, then a plain
// glXCreateNewContext, and sets `flavor` to what it got. An X error caught by a trap during
// creation counts as failure even when a context came back, and that context is destroyed.
GLXContext create_context(Display* dpy, int screen, GLXFBConfig config, GlFlavor& flavor) {
  const char* extensions = glXQueryExtensionsString(dpy, screen);
  auto create = reinterpret_cast<CreateContextAttribs>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  // The attribute path is used only when both the entry point and the advertised extension are
  // present.
  if (create && has_extension(extensions, "GLX_ARB_create_context")) {
    if (has_extension(extensions, "GLX_ARB_create_context_profile")) {
      const int core[] = {kContextMajor, 3, kContextMinor, 3, kContextProfileMask, kContextCoreProfile, None};
      X11ErrorTrap trap(dpy);
      GLXContext ctx = create(dpy, config, nullptr, True, core);
      if (trap.failed() && ctx) {
        glXDestroyContext(dpy, ctx);
        ctx = nullptr;
      }
      if (ctx) {
        flavor = GlFlavor::Core33;
        return ctx;
      }
    }
    const int legacy[] = {kContextMajor, 2, kContextMinor, 1, None};
    X11ErrorTrap trap(dpy);
    GLXContext ctx = create(dpy, config, nullptr, True, legacy);
    if (!trap.failed() && ctx) {
      flavor = GlFlavor::Legacy21;
      return ctx;
    }
    if (ctx) glXDestroyContext(dpy, ctx);
  }
  // Last resort without the extension, counted as Legacy21. It returns null when no context came
  // back or an error was trapped.
  X11ErrorTrap trap(dpy);
  GLXContext ctx = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE, nullptr, True);
  if (trap.failed() && ctx) {
    glXDestroyContext(dpy, ctx);
    return nullptr;
  }
  flavor = GlFlavor::Legacy21;
  return ctx;
}

// A double-buffered true-colour config; 24-bit visuals first, so the
// window needs no compositing of an alpha channel.
GLXFBConfig choose_config(Display* dpy, int screen) {
  // Requires 8 bits per colour channel, double buffering and a config that can render into a
  // window.
  const int attribs[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                         GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
                         GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                         GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, attribs, &count);
  if (!configs) return nullptr;
  GLXFBConfig chosen = nullptr;
  // The first config whose visual is 24 bits deep wins. If none is, the first config returned is
  // used.
  for (int i = 0; i < count && !chosen; ++i) {
    if (XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, configs[i])) {
      if (vi->depth == 24) chosen = configs[i];
      XFree(vi);
    }
  }
  if (!chosen && count > 0) chosen = configs[0];
  XFree(configs);
  return chosen;
}

// X11 PluginWindow on a Display connection of its own. open builds the child window and its GL
// context, poll_events drains the queue through translate, begin_drawing and end_drawing bracket
// each frame, and destroy undoes open. Because the connection is ours, its events, errors and
// clipboard traffic never mix with the host's.
class X11PluginWindow final : public PluginWindow {
 public:
  // Also releases whatever a failed open created, since destroy checks each resource before
  // freeing it.
  ~X11PluginWindow() override { destroy(); }

  bool open(Window parent, int width, int height, double scale, std::string& error) {
    // A non-positive scale falls back to 1, so translate never divides by zero.
    scale_ = scale > 0.0 ? scale : 1.0;
    parent_ = parent;
    // Opens a separate connection rather than the host's; it is null when no X server can be
    // reached.
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) {
      error = "no X display";
      return false;
    }
    XWindowAttributes parent_attrs{};
    {
      // The host's window id may be stale, and the trap turns the resulting X error into this
      // failure.
      X11ErrorTrap trap(dpy_);
      const Status ok = XGetWindowAttributes(dpy_, parent_, &parent_attrs);
      if (trap.failed() || !ok) {
        error = "the host's window does not exist";
        return false;
      }
    }
    // The GL config is chosen on the screen the host's window lives on, not on the default screen.
    const int screen = XScreenNumberOfScreen(parent_attrs.screen);
    int glx_major = 0, glx_minor = 0;
    // glXChooseFBConfig and glXCreateNewContext need GLX 1.3, so a 1.2 server fails here.
    if (!glXQueryVersion(dpy_, &glx_major, &glx_minor) || glx_major < 1 ||
        (glx_major == 1 && glx_minor < 3)) {
      error = "GLX 1.3 is not available";
      return false;
    }
    config_ = choose_config(dpy_, screen);
    if (!config_) {
      error = "no suitable GLX frame-buffer configuration";
      return false;
    }
    XVisualInfo* vi = glXGetVisualFromFBConfig(dpy_, config_);
    if (!vi) {
      error = "no visual for the GLX configuration";
      return false;
    }
    // One trap spans creation through the XSync below. X errors arrive asynchronously, so failures
    // of the colormap, window or map show up only after the sync round trip.
    X11ErrorTrap trap(dpy_);
    // A child whose visual differs from its parent's needs its own matching colormap and an
    // explicit border pixel.
    colormap_ = XCreateColormap(dpy_, parent_, vi->visual, AllocNone);
    XSetWindowAttributes swa{};
    swa.colormap = colormap_;
    swa.border_pixel = 0;
    swa.background_pixel = 0;
    swa.event_mask = kEventMask;
    window_ = XCreateWindow(dpy_, parent_, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, vi->depth, InputOutput, vi->visual,
                            CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &swa);
    XFree(vi);
    // On failure the colormap already created is left for destroy to free.
    if (trap.failed() || !window_) {
      window_ = 0;
      error = "the child window could not be created";
      return false;
    }
    context_ = create_context(dpy_, screen, config_, flavor_);
    if (!context_) {
      error = "no OpenGL 3.3 core or 2.1 context";
      return false;
    }
    XMapWindow(dpy_, window_);
    map_watch_.start(dpy_, window_, width, height);
    // Atoms for the CLIPBOARD protocol. MORVANE_CLIPBOARD is the property on our own window that
    // clipboard() asks owners to write into.
    clipboard_atom_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_atom_ = XInternAtom(dpy_, "UTF8_STRING", False);
    targets_atom_ = XInternAtom(dpy_, "TARGETS", False);
    text_atom_ = XInternAtom(dpy_, "TEXT", False);
    transfer_atom_ = XInternAtom(dpy_, "MORVANE_CLIPBOARD", False);
    XSync(dpy_, False);
    if (trap.failed()) {
      error = "the child window could not be shown";
      return false;
    }
    // Frames are paced by the host's timer, never by the display.
    if (has_extension(glXQueryExtensionsString(dpy_, screen), "GLX_EXT_swap_control")) {
      auto swap_interval = reinterpret_cast<SwapIntervalExt>(
          glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
      // The swap interval applies to our drawable and needs our context current, so it is set
      // inside a drawing scope that presents nothing.
      if (swap_interval && begin_drawing()) {
        swap_interval(dpy_, window_, 0);
        end_drawing(false);
      }
    }
    // Set last, so alive() and viewable() stay false after any failed step.
    alive_ = true;
    return true;
  }

  GlFlavor gl_flavor() const override { return flavor_; }
  const void* gl_context() const override { return context_; }
  // The connection's socket, which a caller can poll to learn when poll_events has work.
  int event_fd() const override { return dpy_ ? ConnectionNumber(dpy_) : -1; }
  bool alive() const override { return alive_; }

  // As of the events read so far: no request to the server, so a window
  // the host keeps unmapped costs nothing per frame.
  bool viewable() override { return dpy_ && window_ && alive_ && map_watch_.viewable(); }

  void poll_events(std::vector<WindowEvent>& out) override {
    if (!dpy_) return;
    // XPending flushes output and reads what the socket holds, so the loop empties queued and
    // newly arrived events without blocking.
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      translate(e, out);
    }
  }

  // Saves the host's current display, context and both drawables before switching, so end_drawing
  // or a failed switch can restore them exactly.
  bool begin_drawing() override {
    if (!dpy_ || !context_ || !window_) return false;
    saved_display_ = glXGetCurrentDisplay();
    saved_context_ = glXGetCurrentContext();
    saved_draw_ = glXGetCurrentDrawable();
    saved_read_ = glXGetCurrentReadDrawable();
    X11ErrorTrap trap(dpy_);
    const Bool ok = glXMakeCurrent(dpy_, window_, context_);
    // The sync makes an asynchronous GLX error surface inside this trap instead of later.
    XSync(dpy_, False);
    if (!ok || trap.failed()) {
      restore_host_context();
      return false;
    }
    return true;
  }

  // The swap and the restore share one trap, and the sync flushes their errors before the trap
  // ends.
  void end_drawing(bool present) override {
    X11ErrorTrap trap(dpy_);
    if (present) glXSwapBuffers(dpy_, window_);
    restore_host_context();
    XSync(dpy_, False);
  }

  void set_cursor(MouseCursor cursor) override {
    // Skips the request when the cursor is unchanged, so setting it every frame costs nothing.
    if (!dpy_ || !window_ || cursor == cursor_) return;
    cursor_ = cursor;
    X11ErrorTrap trap(dpy_);
    // With no cursor defined, the window shows the host window's cursor.
    if (cursor == MouseCursor::Arrow) {
      XUndefineCursor(dpy_, window_);
    } else {
      XDefineCursor(dpy_, window_, x_cursor(cursor));
    }
    XFlush(dpy_);
  }

  // Records who had the focus and its revert mode. A second take while focus_taken_ is set keeps
  // the first record.
  void take_focus() override {
    if (!dpy_ || !window_ || focus_taken_) return;
    X11ErrorTrap trap(dpy_);
    XGetInputFocus(dpy_, &focus_before_, &revert_before_);
    XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    // Only a request the server accepted counts as taken, so return_focus does nothing after a
    // failed take.
    focus_taken_ = !trap.failed();
  }

  void return_focus() override {
    if (!dpy_ || !focus_taken_) return;
    focus_taken_ = false;
    X11ErrorTrap trap(dpy_);
    Window now = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &now, &revert);
    // Only while the focus is still ours: the user may have moved it on.
    if (now == window_) {
      // None and PointerRoot, both at most PointerRoot, are not windows to go back to, so the
      // host's window gets the focus instead.
      const Window back = focus_before_ > PointerRoot ? focus_before_ : parent_;
      XSetInputFocus(dpy_, back, revert_before_, CurrentTime);
      XSync(dpy_, False);
      // If the saved window is gone by now, the request fails and the host's window is used as the
      // fallback.
      if (trap.failed()) {
        XSetInputFocus(dpy_, parent_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
      }
    }
  }

  // Keeps a copy of the text to answer later SelectionRequests. The request has no reply, so
  // ownership is confirmed by asking the server.
  void set_clipboard(const std::string& utf8) override {
    if (!dpy_ || !window_) return;
    clipboard_text_ = utf8;
    X11ErrorTrap trap(dpy_);
    XSetSelectionOwner(dpy_, clipboard_atom_, window_, CurrentTime);
    owns_clipboard_ = XGetSelectionOwner(dpy_, clipboard_atom_) == window_;
  }

  std::string clipboard() override;

  void route_keys(KeyRouter router) override { router_ = std::move(router); }

 private:
  // A key event we do not take, sent on to the host's window.
  void forward_key(const WindowEvent& event) {
    // Rebuilds the key event from the code, state and time saved in the WindowEvent and sends it
    // to the host's window. With propagate True, it travels up to an ancestor that selected key
    // events.
    if (!dpy_ || !parent_) return;
    XKeyEvent k{};
    k.type = event.type == WindowEvent::Type::KeyDown ? KeyPress : KeyRelease;
    k.display = dpy_;
    k.window = parent_;
    k.root = DefaultRootWindow(dpy_);
    k.subwindow = None;
    k.time = static_cast<Time>(event.native_time);
    // The original modifier state goes with the key, so the host reads it as it was pressed.
    k.state = event.native_state;
    k.keycode = event.native_code;
    k.same_screen = True;
    X11ErrorTrap trap(dpy_);
    XSendEvent(dpy_, parent_, True, k.type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&k));
    XFlush(dpy_);
  }

  // When nothing was current before, ours is released instead, so no context of ours stays current
  // on the host's thread.
  void restore_host_context() {
    if (saved_context_ && saved_display_) {
      glXMakeContextCurrent(saved_display_, saved_draw_, saved_read_, saved_context_);
    } else {
      glXMakeCurrent(dpy_, None, nullptr);
    }
    saved_display_ = nullptr;
    saved_context_ = nullptr;
  }

  // Font cursors are created on first use and kept in cursors_, indexed by enum value, until
  // destroy frees them.
  Cursor x_cursor(MouseCursor cursor) {
    auto& slot = cursors_[static_cast<std::size_t>(cursor)];
    if (slot) return slot;
    unsigned shape = XC_left_ptr;
    switch (cursor) {
      case MouseCursor::Hand: shape = XC_hand2; break;
      case MouseCursor::Move: shape = XC_fleur; break;
      case MouseCursor::Text: shape = XC_xterm; break;
      case MouseCursor::ResizeNS: shape = XC_sb_v_double_arrow; break;
      case MouseCursor::ResizeEW: shape = XC_sb_h_double_arrow; break;
      case MouseCursor::ResizeNESW: shape = XC_bottom_left_corner; break;
      case MouseCursor::ResizeNWSE: shape = XC_bottom_right_corner; break;
      case MouseCursor::NotAllowed: shape = XC_X_cursor; break;
      case MouseCursor::Hidden: shape = XC_dot; break;
      case MouseCursor::Arrow: break;
    }
    slot = XCreateFontCursor(dpy_, shape);
    return slot;
  }

  // Every event goes to the map watch first, whatever its type, and then becomes at most one
  // WindowEvent.
  void translate(XEvent& e, std::vector<WindowEvent>& out) {
    // Pointer positions are divided by scale_ to give points. For example, x = 300 pixels at scale
    // 1.5 becomes 200 points.
    const float inv = static_cast<float>(1.0 / scale_);
    WindowEvent w;
    map_watch_.take(e);
    switch (e.type) {
      case MotionNotify:
        w.type = WindowEvent::Type::PointerMove;
        w.x = static_cast<float>(e.xmotion.x) * inv;
        w.y = static_cast<float>(e.xmotion.y) * inv;
        w.mods = x11_modifiers(e.xmotion.state);
        out.push_back(w);
        break;
      case ButtonPress:
      case ButtonRelease: {
        const unsigned b = e.xbutton.button;
        w.x = static_cast<float>(e.xbutton.x) * inv;
        w.y = static_cast<float>(e.xbutton.y) * inv;
        w.mods = x11_modifiers(e.xbutton.state);
        // X reports each wheel step as a press of a button from 4 to 7. The matching releases
        // carry nothing and are dropped.
        if (b >= 4 && b <= 7) {
          if (e.type == ButtonRelease) break;
          w.type = WindowEvent::Type::Wheel;
          if (b == 4) w.wheel_y = 1.0f;
          if (b == 5) w.wheel_y = -1.0f;
          if (b == 6) w.wheel_x = 1.0f;
          if (b == 7) w.wheel_x = -1.0f;
          out.push_back(w);
          break;
        }
        // Buttons past 7 produce no event.
        if (b < 1 || b > 3) break;
        w.type = e.type == ButtonPress ? WindowEvent::Type::ButtonDown : WindowEvent::Type::ButtonUp;
        // X numbers the middle button 2 and the right button 3. The editor wants left 0, right 1
        // and middle 2.
        w.button = b == 1 ? 0 : b == 3 ? 1 : 2;
        out.push_back(w);
        break;
      }
      case LeaveNotify:
        // While a button is held the pointer stays ours (a drag goes on).
        if (e.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask)) break;
        w.type = WindowEvent::Type::PointerLeave;
        out.push_back(w);
        break;
      case KeyPress:
      case KeyRelease:
        w.type = e.type == KeyPress ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        w.key = x11_key_stroke(&e.xkey);
        w.mods = w.key.mods;
        w.native_code = e.xkey.keycode;
        w.native_state = e.xkey.state;
        w.native_time = e.xkey.time;
        // The router decides while the event is fresh. With no router, every key stays with the
        // editor; a rejected key goes to the host at once, before any later event is read.
        if (!router_ || router_(w)) {
          out.push_back(w);
        } else {
          forward_key(w);
        }
        break;
      case FocusOut:
        // The focus went from our window to another. NotifyPointer only
        // says the pointer is over us while the focus moves between other
        // windows (also while we take it ourselves from PointerRoot).
        if (e.xfocus.window == window_ && e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyPointer &&
            e.xfocus.detail != NotifyInferior) {
          // The focus has moved away, so return_focus has nothing left to give back.
          focus_taken_ = false;
          w.type = WindowEvent::Type::FocusLost;
          out.push_back(w);
        }
        break;
      case DestroyNotify:
        // window_gone_ stops destroy from destroying a window the server has already removed.
        if (e.xdestroywindow.window == window_) {
          alive_ = false;
          window_gone_ = true;
        }
        break;
      // Another client wants our clipboard text, and it is answered at once from clipboard_text_.
      case SelectionRequest:
        answer_selection_request(e.xselectionrequest);
        break;
      case SelectionClear:
        // Another client took the CLIPBOARD, so our copy is no longer offered and clipboard() asks
        // the new owner.
        if (e.xselectionclear.selection == clipboard_atom_) owns_clipboard_ = false;
        break;
      default:
        break;
    }
  }

  // The scale is kept even when the size is rejected, so later pointer events use it.
  void resize(int width, int height, double scale) override {
    if (scale > 0.0) scale_ = scale;
    if (!dpy_ || !window_ || !alive_ || width <= 0 || height <= 0) return;
    X11ErrorTrap trap(dpy_);
    XResizeWindow(dpy_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy_, False);
  }

  // TARGETS gets the four supported targets, the text targets get clipboard_text_ as 8-bit data,
  // and anything else is refused with a None property.
  void answer_selection_request(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = r.display;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    // A requestor may leave the property None, in which case the target atom is used as the
    // property name.
    const Atom property = r.property != None ? r.property : r.target;
    X11ErrorTrap trap(dpy_);
    if (r.selection == clipboard_atom_ && owns_clipboard_) {
      if (r.target == targets_atom_) {
        const Atom offered[] = {targets_atom_, utf8_atom_, XA_STRING, text_atom_};
        XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
        reply.property = property;
      } else if (r.target == utf8_atom_ || r.target == XA_STRING || r.target == text_atom_) {
        // TEXT is answered with type UTF8_STRING.
        XChangeProperty(dpy_, r.requestor, property, r.target == text_atom_ ? utf8_atom_ : r.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(clipboard_text_.data()),
                        static_cast<int>(clipboard_text_.size()));
        reply.property = property;
      }
    }
    // A reply goes out even on refusal, so the requestor is not left waiting.
    XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy_);
  }

  // Undoes open under one trap: the focus goes back, the watch stops, the context is released
  // before it is destroyed, and then cursors, window and colormap are freed. The sync drains
  // errors before the connection closes.
  void destroy() {
    if (!dpy_) return;
    {
      X11ErrorTrap trap(dpy_);
      if (focus_taken_) return_focus();
      map_watch_.stop();
      if (context_) {
        // A context still current on this thread is released before it is destroyed.
        if (glXGetCurrentContext() == context_) glXMakeCurrent(dpy_, None, nullptr);
        glXDestroyContext(dpy_, context_);
      }
      for (Cursor c : cursors_) {
        if (c) XFreeCursor(dpy_, c);
      }
      // The host may have destroyed its window, and ours with it, already.
      if (window_ && !window_gone_) XDestroyWindow(dpy_, window_);
      if (colormap_) XFreeColormap(dpy_, colormap_);
      XSync(dpy_, False);
    }
    // Closing the connection also frees anything the server still holds for it.
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
  }

  Display* dpy_ = nullptr;
  Window parent_ = 0;
  Window window_ = 0;
  Colormap colormap_ = 0;
  GLXFBConfig config_ = nullptr;
  GLXContext context_ = nullptr;
  GlFlavor flavor_ = GlFlavor::Core33;
  double scale_ = 1.0;
  // alive_ becomes true at the end of a successful open and false on DestroyNotify for our window.
  bool alive_ = false;
  bool window_gone_ = false;
  X11MapWatch map_watch_;

  // The host's GLX state saved by begin_drawing, meaningful only until end_drawing or a failed
  // begin restores it.
  Display* saved_display_ = nullptr;
  GLXContext saved_context_ = nullptr;
  GLXDrawable saved_draw_ = 0;
  GLXDrawable saved_read_ = 0;

  // One slot for each of the ten MouseCursor values, 0 until that cursor is first used.
  std::array<Cursor, 10> cursors_{};
  MouseCursor cursor_ = MouseCursor::Arrow;

  // The focus holder and revert mode from before take_focus, meaningful only while focus_taken_ is
  // set.
  Window focus_before_ = 0;
  int revert_before_ = RevertToParent;
  bool focus_taken_ = false;

  Atom clipboard_atom_ = 0, utf8_atom_ = 0, targets_atom_ = 0, text_atom_ = 0, transfer_atom_ = 0;
  std::string clipboard_text_;
  // True from a confirmed set_clipboard until SelectionClear. While it is true, clipboard()
  // returns clipboard_text_ without a round trip.
  bool owns_clipboard_ = false;
  KeyRouter router_;
};

// Asks the clipboard's owner for UTF-8 text and waits up to 200 ms for it;
// other events stay queued for the next poll.
std::string X11PluginWindow::clipboard() {
  if (!dpy_ || !window_) return {};
  // Our own text comes from memory, because the wait below would never answer our own
  // SelectionRequest.
  if (owns_clipboard_) return clipboard_text_;
  X11ErrorTrap trap(dpy_);
  if (XGetSelectionOwner(dpy_, clipboard_atom_) == None) return {};
  // Cleared first so that data left from an earlier transfer is never read as this one's.
  XDeleteProperty(dpy_, window_, transfer_atom_);
  XConvertSelection(dpy_, clipboard_atom_, utf8_atom_, transfer_atom_, window_, CurrentTime);
  XFlush(dpy_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  XEvent e;
  for (;;) {
    // Only the SelectionNotify for our window is taken off the queue; other events keep their
    // order for poll_events.
    if (XCheckTypedWindowEvent(dpy_, window_, SelectionNotify, &e)) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    // Sleeps until the socket has data or the time left runs out. For example, 120 ms after the
    // start it waits at most 80 ms more.
    poll(&p, 1, static_cast<int>(left.count()));
    XPending(dpy_);  // reads what arrived into the queue
  }
  // A None property means the owner refused the request or could not convert the text to UTF-8.
  if (e.xselection.property == None) return {};
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // Reads up to 1 << 20 32-bit units, which is 4 MiB, and deletes the property as it reads. A
  // reply of any other type or format, such as an incremental transfer, gives empty text.
  if (XGetWindowProperty(dpy_, window_, transfer_atom_, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      data) {
    if (format == 8 && (type == utf8_atom_ || type == XA_STRING)) {
      text.assign(reinterpret_cast<const char*>(data), items);
    }
    XFree(data);
  }
  return text;
}

}  // namespace

// Returns null with `error` filled when any step of open fails; the destructor then releases what
// was partly built.
std::unique_ptr<PluginWindow> open_plugin_window(std::uintptr_t parent, int width, int height,
                                                 double scale, std::string& error) {
  auto window = std::make_unique<X11PluginWindow>();
  if (!window->open(static_cast<Window>(parent), width, height, scale, error)) return nullptr;
  return window;
}

// Whatever GLX context is current on this thread, ours or the host's.
const void* current_gl_context() { return glXGetCurrentContext(); }

}  // namespace morvane::platform
