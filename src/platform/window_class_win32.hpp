#pragma once
// Windows only: the window classes of our windows, the plug-in window's and
// the message-only window's behind our UI-thread timer. Each is registered
// once per loaded copy of the module (its name carries the module's
// address, so two copies in one host never share one), on first use, and
// unregistered when the module unloads (a pinned module: with the process).
#include <windows.h>

namespace morvane::platform {

struct Win32WindowClass {
  const wchar_t* name = nullptr;  // null: the class could not be registered
  HINSTANCE instance = nullptr;
};

// On the UI thread. The procedure of the first call stays the class's.
Win32WindowClass plugin_window_class(WNDPROC procedure);
Win32WindowClass timer_window_class(WNDPROC procedure);

// Inside a window procedure: the object given to CreateWindowExW, kept in
// the window's user data from WM_NCCREATE on (null before, or once cleared).
template <class T>
T* window_owner(HWND hwnd, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace morvane::platform
