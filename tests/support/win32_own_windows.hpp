#pragma once
// Message-only windows of a class, counted for this process only: every test
// program under one Wine server names its classes after its module's
// address, which is the same image base for each of them.
#include <windows.h>

namespace morvane::testing {

inline bool own_message_window_left(const wchar_t* class_name) {
  if (!class_name) return false;
  // Another program's window of the class may go while we step past it: the
  // step from a window that is gone finds nothing, so the look starts again.
  for (int look = 0; look < 100; ++look) {
    bool lost_our_place = false;
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, class_name, nullptr); w;) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == GetCurrentProcessId()) return true;
      const HWND next = FindWindowExW(HWND_MESSAGE, w, class_name, nullptr);
      if (!next && !IsWindow(w)) {
        lost_our_place = true;
        break;
      }
      w = next;
    }
    if (!lost_our_place) return false;
  }
  return false;
}

}  // namespace morvane::testing
