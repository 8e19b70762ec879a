/*
 * Strips Unicode White_Space from both ends of UTF-8 text and returns a view into the input, with
 * no copy. white_space_at decodes at most a three-byte sequence and tests the code point against
 * the White_Space list. white_space_before finds a character ending at a position by trying
 * lengths 1 to 3 and keeping the one whose decode covers exactly that span. The trim moves a front
 * index forward and a back index backward with these two helpers.
 */
#include "utilities/text/unicode_trim.hpp"

#include <cstdint>

namespace morvane::text {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length in bytes of the white-space character starting at `pos`, or 0.
std::size_t white_space_at(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  std::size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 0;
  // Four-byte lead bytes and truncated sequences give 0, so they end the trim as non-space.
  if (len == 0 || pos + len > s.size()) return 0;  // no white space needs four bytes
  char32_t c = b0 & (len == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  return is_white_space(c) ? len : 0;
}

// Length in bytes of the white-space character ending just before `end`, or 0.
std::size_t white_space_before(std::string_view s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    // Continuation bytes decode to 0 on their own. For a text ending in E3 80 80 (U+3000), lengths
    // 1 and 2 fail and length 3 matches.
    if (white_space_at(s, end - len) == len) return len;
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = white_space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Cutting the view at end keeps white_space_at's bounds check from reading past the current
    // end.
    const std::size_t n = white_space_before(text.substr(0, end), end);
    // The end is never moved before begin, so a character cannot be trimmed from both sides.
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_unicode_whitespace(text).empty(); }

}  // namespace morvane::text
