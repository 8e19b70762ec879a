/*
 * Joins UTF-16 halves that arrive one unit at a time into code points, and splits code points back
 * into units.
 */
#include "platform/utf16_pairs.hpp"

namespace morvane::platform {
namespace {

bool high_half(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_half(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

char32_t Utf16Pairs::take(char16_t unit) {
  const char16_t high = high_;
  // Cleared before anything else, so a high half that is not followed by a low half is dropped.
  high_ = 0;
  if (high_half(unit)) {
    high_ = unit;
    return 0;
  }
  if (low_half(unit)) {
    if (high == 0) return 0;
    // E.g. 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
  }
  return unit;
}

int utf16_units(char32_t c, char16_t (&units)[2]) {
  if (c < 0x10000) {
    units[0] = static_cast<char16_t>(c);
    return 1;
  }
  const char32_t v = c - 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  return 2;
}

}  // namespace morvane::platform
