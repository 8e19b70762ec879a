#include "platform/message_box.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {

Status show_message_box(const std::string& title, const std::string& text) {
  // No owner (see file_dialogs_win32.cpp: owned across threads, dialogs hung
  // the host's UI thread under Wine). MB_SETFOREGROUND and MB_TOPMOST:
  // without an owner the box would open behind the host or a plug-in
  // window it keeps on top.
  const int answer = MessageBoxW(nullptr, wide_from_utf8(text).c_str(), wide_from_utf8(title).c_str(),
                                 MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  if (answer == 0) return failure(windows_error_text(GetLastError()));
  return success();
}

}  // namespace morvane::platform
