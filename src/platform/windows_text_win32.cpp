/*
 * Converts between UTF-8 and UTF-16 with the Windows conversion calls. Each conversion takes two
 * passes, one to measure and one to fill. Error texts come from the system's message tables, with
 * WinHTTP's module tried when that module is loaded. Empty input returns early, because these
 * calls treat a zero length as a failure.
 */
#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {

std::wstring wide_from_utf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  // A failed measure (needed of 0) gives an empty string instead of a negative size.
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
  return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

std::string windows_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0,
                                reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // WinHTTP's codes have their texts in its own module.
  if (length == 0) {
    if (HMODULE winhttp = GetModuleHandleW(L"winhttp.dll"))
      length = FormatMessageW(flags | FORMAT_MESSAGE_FROM_HMODULE, winhttp, code, 0,
                              reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  }
  std::string text = length > 0 ? utf8_from_wide(std::wstring_view(buffer, length)) : "Unknown error";
  // FormatMessageW allocated the buffer, so it is released with LocalFree.
  if (buffer) LocalFree(buffer);
  // Trailing line breaks, spaces and periods are trimmed, e.g. "Access is denied.\r\n" becomes
  // "Access is denied" before the code is appended.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text + " (os error " + std::to_string(code) + ")";
}

}  // namespace morvane::platform
