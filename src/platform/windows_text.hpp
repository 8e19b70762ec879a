#pragma once
// Windows only: text at the system's boundary. Our texts are UTF-8, the
// system's are UTF-16; the ANSI code page is never involved.
#include <string>
#include <string_view>

namespace morvane::platform {

std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// The system's text for a Windows error code (GetLastError, an HRESULT, a
// WinHTTP code), e.g. "Access is denied (os error 5)".
std::string windows_error_text(unsigned long code);

}  // namespace morvane::platform
