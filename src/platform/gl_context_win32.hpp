#pragma once
// Windows only: an OpenGL context for a window's device context through WGL:
// 3.3 core through wglCreateContextAttribsARB, else the 2.1 context WGL
// gives without it.
#include <string>

#include <windows.h>

#include "platform/plugin_window.hpp"

namespace morvane::platform {

// Gives `dc` a double-buffered RGBA pixel format and a context for it, with
// no swap interval (the timer paces frames). Whatever context was current
// on this thread is current again afterwards. Null with `error` set.
HGLRC create_wgl_context(HDC dc, GlFlavor& flavor, std::string& error);

// Makes `context` current on `dc`, remembering the thread's current one.
class WglScope {
 public:
  bool enter(HDC dc, HGLRC context);
  void leave();

 private:
  HDC saved_dc_ = nullptr;
  HGLRC saved_context_ = nullptr;
  bool entered_ = false;
};

}  // namespace morvane::platform
