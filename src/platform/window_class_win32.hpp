#pragma once
// Windows only: the window class of our plug-in windows. Registered once per
// loaded copy of the module (its name carries the module's address, so two
// copies in one host never share one), on first use, and unregistered when
// the module unloads (a pinned module: with the process).
#include <windows.h>

namespace morvane::platform {

struct Win32WindowClass {
  const wchar_t* name = nullptr;  // null: the class could not be registered
  HINSTANCE instance = nullptr;
};

// On the UI thread.
Win32WindowClass plugin_window_class(WNDPROC procedure);

}  // namespace morvane::platform
