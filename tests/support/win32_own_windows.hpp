#pragma once
// Message-only windows of a class, counted for this process only: every test
// program under one Wine server names its classes after its module's
// address, which is the same image base for each of them.
#include <windows.h>

namespace morvane::testing {

inline bool own_message_window_left(const wchar_t* class_name) {
  if (!class_name) return false;
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, class_name, nullptr); w;
       w = FindWindowExW(HWND_MESSAGE, w, class_name, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) return true;
  }
  return false;
}

}  // namespace morvane::testing
