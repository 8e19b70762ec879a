#pragma once
// X errors on our own connection are caught, never handed to the host's
// handler (Xlib's default one ends the process). The handler is installed
// only while a trap lives and every other connection's errors go on to the
// handler that was there before. UI thread only.
#include <X11/Xlib.h>

namespace morvane::platform {

class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server's answers, then tells whether any request failed.
  bool failed();

 private:
  friend int trap_x11_error(Display*, XErrorEvent*);
  Display* display_;
  X11ErrorTrap* outer_;
  int error_ = 0;
};

}  // namespace morvane::platform
