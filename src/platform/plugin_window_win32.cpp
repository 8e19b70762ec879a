// The plug-in window as a Win32 child window with a WGL context.
//
// Index: window procedure (no exception leaves it) · opening and closing ·
// messages to WindowEvent (capture while a button is held, wheel, double
// clicks, keys with their characters) · the window's own frame timer ·
// drawing scope (the host's context saved and put back) · cursor, focus,
// clipboard · keys decided and handed on as they arrive.
#include <windows.h>
#include <windowsx.h>

#include <array>
#include <vector>

#include "platform/plugin_window.hpp"
#include "platform/clipboard_win32.hpp"
#include "platform/gl_context_win32.hpp"
#include "platform/keys_win32.hpp"
#include "platform/utf16_pairs.hpp"
#include "platform/window_class_win32.hpp"

namespace morvane::platform {
namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFramePeriodMs = 15;
// A lone WM_CHAR's native code: its character above every virtual key code.
constexpr std::uint32_t kCharacterCodes = 0x10000;
// The DPI of a scale of 1.
constexpr double kBaseDpi = 96.0;

using DpiForWindow = UINT(WINAPI*)(HWND);

// GetDpiForWindow exists from Windows 10 1607 on: looked up once. Without
// it (or for a host that is not DPI aware, which it answers 96) the scale
// is 1 and the system stretches our window as it does the host's.
DpiForWindow window_dpi_function() {
  static const DpiForWindow function = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return function;
}

class Win32PluginWindow final : public PluginWindow {
 public:
  ~Win32PluginWindow() override { destroy(); }

  bool open(HWND parent, int width, int height, double scale, std::string& error) {
    scale_ = scale > 0.0 ? scale : 1.0;
    if (!IsWindow(parent)) {
      error = "the host's window does not exist";
      return false;
    }
    const Win32WindowClass window_class = plugin_window_class(&Win32PluginWindow::procedure);
    if (!window_class.name) {
      error = "the window class could not be registered";
      return false;
    }
    hwnd_ = CreateWindowExW(0, window_class.name, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            0, 0, width, height, parent, nullptr, window_class.instance, this);
    if (!hwnd_) {
      error = "the child window could not be created";
      return false;
    }
    dc_ = GetDC(hwnd_);
    context_ = dc_ ? create_wgl_context(dc_, flavor_, error) : nullptr;
    if (!context_) {
      if (!dc_) error = "the window has no device context";
      return false;
    }
    alive_ = true;
    return true;
  }

  GlFlavor gl_flavor() const override { return flavor_; }
  const void* gl_context() const override { return context_; }
  int event_fd() const override { return -1; }
  bool alive() const override { return alive_; }

  bool paces_own_frames() const override { return true; }
  bool run_own_timer(std::function<void()> tick) override {
    if (!hwnd_ || !alive_) return false;
    tick_ = std::move(tick);
    return SetTimer(hwnd_, kFrameTimer, kFramePeriodMs, nullptr) != 0;
  }

  // IsWindowVisible is false while any ancestor is hidden; a minimised
  // top-level window keeps its children "visible", so it is asked too.
  bool viewable() override {
    if (!alive_ || !IsWindowVisible(hwnd_)) return false;
    if (IsIconic(GetAncestor(hwnd_, GA_ROOT))) return false;
    RECT r{};
    return GetClientRect(hwnd_, &r) && r.right > r.left && r.bottom > r.top;
  }

  // The host's message loop has already handed our messages to the window
  // procedure; what it made of them waits here.
  void poll_events(std::vector<WindowEvent>& out) override {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  bool begin_drawing() override { return alive_ && context_ && scope_.enter(dc_, context_); }

  void end_drawing(bool present) override {
    if (present) SwapBuffers(dc_);
    scope_.leave();
  }

  void set_cursor(MouseCursor cursor) override {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    // Applied now when the pointer is over us; WM_SETCURSOR keeps it so.
    POINT p{};
    if (GetCursorPos(&p) && WindowFromPoint(p) == hwnd_) apply_cursor();
  }

  // Windows gives keys only to the focus window: a press inside ours takes
  // the focus (see button), and it stays there until the user puts it
  // elsewhere; the keys the editor does not take go on to the host's window
  // as they come. So this only asks for it when no press did.
  void take_focus() override {
    if (alive_ && GetFocus() != hwnd_) SetFocus(hwnd_);
  }
  void return_focus() override {}
  bool has_keyboard_focus() const override { return alive_ && GetFocus() == hwnd_; }

  void set_clipboard(const std::string& utf8) override {
    if (alive_) set_win32_clipboard(hwnd_, utf8);
  }
  std::string clipboard() override { return alive_ ? clipboard_win32(hwnd_) : std::string(); }

  void route_keys(KeyRouter router) override { router_ = std::move(router); }

  void resize(int width, int height, double scale) override {
    if (scale > 0.0) scale_ = scale;
    if (!alive_ || width <= 0 || height <= 0) return;
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Asked every frame, so a move to a monitor with another scale is seen
  // without WM_DPICHANGED (which only top-level windows get).
  double system_scale() const override {
    const auto dpi_for_window = window_dpi_function();
    if (!alive_ || !dpi_for_window) return 0.0;
    const UINT dpi = dpi_for_window(hwnd_);
    return dpi > 0 ? static_cast<double>(dpi) / kBaseDpi : 0.0;
  }

  // The host's top-level window, asked now: a host may move our window
  // into another one (docking) while it is open.
  std::uintptr_t dialog_owner() const override {
    return alive_ ? reinterpret_cast<std::uintptr_t>(GetAncestor(hwnd_, GA_ROOT)) : 0;
  }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
      auto* self = window_owner<Win32PluginWindow>(hwnd, message, lparam);
      LRESULT result = 0;
      if (self && self->handle(message, wparam, lparam, result)) return result;
    } catch (...) {
      // Nothing may unwind into the host's message loop.
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  bool handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
      case WM_TIMER:
        if (wparam != kFrameTimer) return false;
        run_tick();
        return true;
      case WM_MOUSEMOVE: {
        if (!tracking_leave_) {
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
          tracking_leave_ = TrackMouseEvent(&track) != 0;
        }
        push_pointer(WindowEvent::Type::PointerMove, lparam);
        return true;
      }
      case WM_MOUSELEAVE:
        tracking_leave_ = false;
        // While a button is held the pointer stays ours (a drag goes on).
        if (held_ == 0) {
          WindowEvent w;
          w.type = WindowEvent::Type::PointerLeave;
          pending_.push_back(w);
        }
        return true;
      case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button(0, true, lparam); return true;
      case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button(1, true, lparam); return true;
      case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button(2, true, lparam); return true;
      case WM_LBUTTONUP: button(0, false, lparam); return true;
      case WM_RBUTTONUP: button(1, false, lparam); return true;
      case WM_MBUTTONUP: button(2, false, lparam); return true;
      case WM_CAPTURECHANGED:
        // Someone else took the pointer: the buttons count as released.
        if (reinterpret_cast<HWND>(lparam) != hwnd_) release_all();
        return true;
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};  // screen coordinates
        ScreenToClient(hwnd_, &p);
        WindowEvent w = pointer(WindowEvent::Type::Wheel, p.x, p.y);
        const float steps = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA;
        // Positive vertical steps go up; positive horizontal ones go right,
        // where the toolkit's positive goes left.
        if (message == WM_MOUSEWHEEL) w.wheel_y = steps; else w.wheel_x = -steps;
        pending_.push_back(w);
        return true;
      }
      case WM_SETCURSOR:
        if (LOWORD(lparam) != HTCLIENT) return false;
        apply_cursor();
        result = TRUE;
        return true;
      case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP:
        key(message, wparam, lparam);
        return true;
      case WM_CHAR:
        lone_character(wparam, lparam);
        return true;
      case WM_SETFOCUS:
        // Whoever had it gets it back when our window goes.
        if (wparam && reinterpret_cast<HWND>(wparam) != hwnd_) focus_before_ = reinterpret_cast<HWND>(wparam);
        return true;
      case WM_KILLFOCUS: {
        WindowEvent w;
        w.type = WindowEvent::Type::FocusLost;
        pending_.push_back(w);
        return true;
      }
      case WM_GETDLGCODE:
        result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return true;
      case WM_ERASEBKGND:
        result = 1;
        return true;
      case WM_PAINT: {
        // Frames come from the timer; this only marks the window drawn.
        PAINTSTRUCT ps;
        BeginPaint(hwnd_, &ps);
        EndPaint(hwnd_, &ps);
        return true;
      }
      case WM_DESTROY:
        // The host may destroy its window, and ours with it, under us.
        KillTimer(hwnd_, kFrameTimer);
        alive_ = false;
        return false;
      case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        window_gone_ = true;
        return false;
      default:
        return false;
    }
  }

  // A modal loop inside a frame (a message box) dispatches our timer again:
  // those ticks are skipped rather than run a frame inside a frame.
  void run_tick() {
    if (in_tick_ || !tick_ || !alive_) return;
    in_tick_ = true;
    try {
      tick_();
    } catch (...) {
    }
    in_tick_ = false;
  }

  // Also the last position the window saw, for a release it makes up.
  WindowEvent pointer(WindowEvent::Type type, int x, int y) {
    const float inv = static_cast<float>(1.0 / scale_);
    WindowEvent w;
    w.type = type;
    w.x = last_x_ = static_cast<float>(x) * inv;
    w.y = last_y_ = static_cast<float>(y) * inv;
    w.mods = win32_modifiers();
    return w;
  }

  void push_pointer(WindowEvent::Type type, LPARAM lparam) {
    pending_.push_back(pointer(type, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
  }

  // The pointer is captured from the first button down to the last up, so a
  // drag that leaves the window goes on.
  void button(int which, bool down, LPARAM lparam) {
    const unsigned bit = 1u << which;
    WindowEvent w = pointer(down ? WindowEvent::Type::ButtonDown : WindowEvent::Type::ButtonUp,
                            GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    w.button = which;
    if (down) {
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      if (held_ == 0) SetCapture(hwnd_);
      held_ |= bit;
    } else {
      if ((held_ & bit) == 0) return;  // its press went to another window
      held_ &= ~bit;
    }
    pending_.push_back(w);
    if (!down && held_ == 0 && GetCapture() == hwnd_) ReleaseCapture();
  }

  void release_all() {
    for (int which = 0; which < 3; ++which) {
      if ((held_ & (1u << which)) == 0) continue;
      WindowEvent w;
      w.type = WindowEvent::Type::ButtonUp;
      w.button = which;
      w.x = last_x_;
      w.y = last_y_;
      w.mods = win32_modifiers();
      pending_.push_back(w);
    }
    held_ = 0;
  }

  // A key press takes what its WM_CHAR or WM_DEADCHAR carries (WM_SYSCHAR,
  // WM_SYSDEADCHAR with Alt): the host's loop translated the key before
  // dispatching it, so that message waits in our queue. It is removed here
  // either way: a key handed on is translated again by the host's loop.
  void key(UINT message, WPARAM wparam, LPARAM lparam) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    char32_t character = 0;
    bool composing = false, dead = false;
    MSG next;
    const UINT first = system ? WM_SYSCHAR : WM_CHAR;      // then the dead-key message
    if (down && PeekMessageW(&next, hwnd_, first, first + 1, PM_REMOVE)) {
      if (next.message == first) {
        character = typed_.take(static_cast<char16_t>(next.wParam));
        composing = typed_.waiting();
      } else {
        dead = composing = true;
      }
    }
    if (wparam == VK_PROCESSKEY) composing = true;  // the input method's
    WindowEvent w;
    w.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    w.key = win32_key_stroke(static_cast<std::uint32_t>(wparam), (lparam >> 24) & 1, character);
    w.key.composing = composing;
    w.key.dead = dead;
    w.mods = w.key.mods;
    w.native_code = static_cast<std::uint32_t>(wparam);
    w.native_state = static_cast<std::uint32_t>(lparam);
    w.native_time = message;
    route(w);
  }

  // A character without a key message of ours (one that came ahead of its
  // key, or from an input method): typed as such, a UTF-16 pair as one.
  void lone_character(WPARAM wparam, LPARAM lparam) {
    const char32_t c = typed_.take(static_cast<char16_t>(wparam));
    if (c < 0x20) return;
    WindowEvent w;
    w.type = WindowEvent::Type::KeyDown;
    w.key.character = c;
    w.mods = w.key.mods = win32_modifiers();
    // Apart from the virtual key codes: no key release ends it.
    w.native_code = kCharacterCodes + static_cast<std::uint32_t>(c);
    w.native_state = static_cast<std::uint32_t>(lparam);
    w.native_time = WM_CHAR;
    route(w);
  }

  void route(const WindowEvent& w) {
    if (!router_ || router_(w)) {
      pending_.push_back(w);
    } else {
      forward(w);
    }
  }

  // The key message as it came (native_time holds its message number), to
  // the window that holds ours now: hosts move their plug-in's window.
  void forward(const WindowEvent& event) {
    const HWND parent = GetParent(hwnd_);
    if (!parent || event.native_time == 0) return;
    const UINT message = static_cast<UINT>(event.native_time);
    const LPARAM lparam = static_cast<LPARAM>(event.native_state);
    if (message != WM_CHAR) {
      PostMessageW(parent, message, event.native_code, lparam);
      return;
    }
    char16_t units[2];
    const int n = utf16_units(static_cast<char32_t>(event.native_code - kCharacterCodes), units);
    for (int i = 0; i < n; ++i) PostMessageW(parent, WM_CHAR, units[i], lparam);
  }

  void apply_cursor() {
    // The system cursors' ids (IDC_*), named here in their wide form.
    int shape = 32512;  // arrow
    switch (cursor_) {
      case MouseCursor::Hand: shape = 32649; break;
      case MouseCursor::Move: shape = 32646; break;        // size all
      case MouseCursor::Text: shape = 32513; break;        // I-beam
      case MouseCursor::ResizeNS: shape = 32645; break;
      case MouseCursor::ResizeEW: shape = 32644; break;
      case MouseCursor::ResizeNESW: shape = 32643; break;
      case MouseCursor::ResizeNWSE: shape = 32642; break;
      case MouseCursor::NotAllowed: shape = 32648; break;
      case MouseCursor::Hidden: SetCursor(nullptr); return;
      case MouseCursor::Arrow: break;
    }
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(shape)));
  }

  // Only while the focus is still ours: the user may have moved it on.
  void give_back_focus() {
    if (GetFocus() != hwnd_) return;
    const bool before_lives = focus_before_ && IsWindow(focus_before_) && !IsChild(hwnd_, focus_before_);
    SetFocus(before_lives ? focus_before_ : GetParent(hwnd_));
    focus_before_ = nullptr;
  }

  void destroy() {
    if (hwnd_ && !window_gone_) {
      KillTimer(hwnd_, kFrameTimer);
      if (GetCapture() == hwnd_) ReleaseCapture();
      give_back_focus();
    }
    if (context_) {
      if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context_);
      context_ = nullptr;
    }
    if (hwnd_ && !window_gone_) {
      if (dc_) ReleaseDC(hwnd_, dc_);
      alive_ = false;
      DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
    dc_ = nullptr;
  }

  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
  GlFlavor flavor_ = GlFlavor::Core33;
  WglScope scope_;
  double scale_ = 1.0;
  bool alive_ = false;
  bool window_gone_ = false;
  std::function<void()> tick_;
  bool in_tick_ = false;
  std::vector<WindowEvent> pending_;
  unsigned held_ = 0;  // buttons down, one bit each
  bool tracking_leave_ = false;
  float last_x_ = 0.0f, last_y_ = 0.0f;  // the pointer as last seen, in points
  MouseCursor cursor_ = MouseCursor::Arrow;
  HWND focus_before_ = nullptr;
  KeyRouter router_;
  Utf16Pairs typed_;  // a first half waiting for its second
};

}  // namespace

std::unique_ptr<PluginWindow> open_plugin_window(std::uintptr_t parent, int width, int height,
                                                 double scale, std::string& error) {
  auto window = std::make_unique<Win32PluginWindow>();
  if (!window->open(reinterpret_cast<HWND>(parent), width, height, scale, error)) return nullptr;
  return window;
}

const void* current_gl_context() { return wglGetCurrentContext(); }

}  // namespace morvane::platform
