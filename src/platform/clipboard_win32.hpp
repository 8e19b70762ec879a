#pragma once
// Windows only: the clipboard's Unicode text, opened for `owner` (an HWND).
#include <string>

#include <windows.h>

namespace morvane::platform {

bool set_win32_clipboard(HWND owner, const std::string& utf8);
std::string clipboard_win32(HWND owner);

}  // namespace morvane::platform
