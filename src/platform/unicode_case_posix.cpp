/*
 * Maps and tests letter case through a C.UTF-8 locale object made once and used with the _l
 * functions, so the process locale is left alone.
 */
#include "platform/unicode_case.hpp"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace morvane::platform {
namespace {

locale_t unicode_locale() {
  // Made on first use. If the locale is unavailable, null is cached, and both functions fall back
  // to ASCII rules.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

char32_t simple_lowercase(char32_t c) {
  // ASCII is handled directly: 'A' through 'Z' plus 32 gives 'a' through 'z'.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  locale_t loc = unicode_locale();
  return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

bool is_cased_letter(char32_t c) {
  locale_t loc = unicode_locale();
  return loc ? (iswupper_l(static_cast<wint_t>(c), loc) || iswlower_l(static_cast<wint_t>(c), loc))
             : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

}  // namespace morvane::platform
