#include "platform/unicode_case.hpp"

#include <windows.h>

namespace morvane::platform {

// Code points beyond the Basic Multilingual Plane keep their case here.
char32_t simple_lowercase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
  wchar_t unit = static_cast<wchar_t>(c);
  CharLowerBuffW(&unit, 1);
  return static_cast<char32_t>(unit);
}

bool is_cased_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const auto unit = static_cast<WCHAR>(c);
  return IsCharUpperW(unit) || IsCharLowerW(unit);
}

}  // namespace morvane::platform
