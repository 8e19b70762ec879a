/*
 * Validates and repairs UTF-8 byte by byte. utf8_sequence_length decodes one sequence and rejects
 * overlong forms, surrogates and values above U+10FFFF. append_utf8_char copies a valid sequence
 * or writes U+FFFD in place of a single bad byte. to_valid_utf8 repeats that append over the whole
 * text. pos must be below the text size, because s[pos] is read unchecked.
 */
#include "utilities/text/utf8.hpp"

#include <cstdint>

namespace morvane::text {

std::size_t utf8_sequence_length(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  std::size_t len;
  std::uint32_t min;
  if (b0 < 0x80) return 1;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  // 0x7F >> len keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  std::uint32_t c = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below 0x80, so it is overlong. ED A0 80 gives the surrogate 0xD800, and F4
  // 90 80 80 gives 0x110000; all three return 0.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

std::size_t append_utf8_char(std::string& out, std::string_view text, std::size_t pos) {
  const std::size_t len = utf8_sequence_length(text, pos);
  if (len == 0) {
    out += "\xEF\xBF\xBD";
    // Only one byte is consumed, so a valid sequence right after a bad byte is kept.
    return 1;
  }
  out.append(text.substr(pos, len));
  return len;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) i += append_utf8_char(out, text, i);
  return out;
}

}  // namespace morvane::text
