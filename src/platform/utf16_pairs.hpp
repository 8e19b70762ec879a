#pragma once
// Characters from UTF-16 units that arrive one at a time (Windows sends a
// character outside the basic plane as two WM_CHAR messages).
#include <cstdint>

namespace morvane::platform {

class Utf16Pairs {
 public:
  // The character `unit` completes: 0 after a first half (it waits for its
  // second) and for a half without its partner, which is dropped.
  char32_t take(char16_t unit);
  bool waiting() const { return high_ != 0; }

 private:
  char16_t high_ = 0;
};

// The one or two UTF-16 units of `c`; returns how many.
int utf16_units(char32_t c, char16_t (&units)[2]);

}  // namespace morvane::platform
