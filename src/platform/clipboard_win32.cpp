/*
 * Puts UTF-8 text on the Windows clipboard as CF_UNICODETEXT and reads it back, converting through
 * the wide-text helpers.
 */
#include "platform/clipboard_win32.hpp"

#include <cstring>

#include "platform/windows_text.hpp"

namespace morvane::platform {

bool set_win32_clipboard(HWND owner, const std::string& utf8) {
  const std::wstring wide = wide_from_utf8(utf8);
  // The size counts the terminating zero; for example, "ab" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  if (void* p = GlobalLock(memory)) {
    std::memcpy(p, wide.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenClipboard(owner)) {
    // The block becomes the system's only when SetClipboardData succeeds, so every other exit
    // frees it here.
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // Once set, the memory is the system's.
  const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(memory);
  return ok;
}

std::string clipboard_win32(HWND owner) {
  // Gives an empty string when no Unicode text is offered or the clipboard cannot be opened.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Bounded by the block's size: the text need not end in a zero.
      const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
      text = utf8_from_wide(std::wstring_view(wide, wcsnlen(wide, units)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace morvane::platform
