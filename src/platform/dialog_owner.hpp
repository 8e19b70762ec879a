#pragma once
// The window our dialogs and message boxes are asked for from: while an
// editor is open, the host's top-level window, which is to own what the
// user asks for in it (a Load, a Save As, an error box), so that it opens
// above it and keeps the host from being used until it closes. The system
// dialogs do not take it yet (file_dialogs_win32.cpp says why).
//
// The editor names the owner on the UI thread for the span of a frame; a
// thread we start takes the owner of the thread that started it, so a
// dialog shown from a worker belongs to the window it was asked for in.
// Only the system's handle travels: a dialog thread never touches our
// window objects, and a handle whose window went meanwhile is the system's
// to ignore.
#include <cstdint>

namespace morvane::platform {

// A native window handle (an HWND on Windows, an X11 window id on Linux);
// 0: no owner.
struct DialogOwner {
  std::uintptr_t window = 0;
};

// The owner this thread's dialogs get.
DialogOwner current_dialog_owner();

// Names this thread's owner until it ends; the previous one comes back then.
class DialogOwnerScope {
 public:
  explicit DialogOwnerScope(DialogOwner owner);
  ~DialogOwnerScope();
  DialogOwnerScope(const DialogOwnerScope&) = delete;
  DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;

 private:
  DialogOwner previous_;
};

}  // namespace morvane::platform
