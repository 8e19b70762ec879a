/*
 * Copies text into fixed-size host fields: bytes as they are, UTF-8 to UTF-16 with surrogate
 * pairs, and UTF-16 back to UTF-8, each output ending in a NUL within capacity.
 */
#include "framework/wrapper/text_fields.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace morvane::wrapper {

void copy_text(char* out, std::size_t capacity, std::string_view text) {
  if (capacity == 0) return;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void copy_text_utf16(char16_t* out, std::size_t capacity, std::string_view s) {
  if (capacity == 0) return;
  std::size_t o = 0;
  std::size_t i = 0;
  // Keeping o + 1 below capacity leaves one unit for the NUL.
  while (i < s.size() && o + 1 < capacity) {
    std::uint32_t cp = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (cp >= 0xF0 && i + 3 < s.size()) {
      cp = ((cp & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      len = 4;
    } else if (cp >= 0xE0 && i + 2 < s.size()) {
      cp = ((cp & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if (cp >= 0xC0 && i + 1 < s.size()) {
      cp = ((cp & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if (cp >= 0x80) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      // Two units plus the NUL must fit; otherwise the output ends before this character.
      if (o + 2 >= capacity) break;
      cp -= 0x10000;
      // For U+1F600: 0x1F600 - 0x10000 = 0xF600, giving 0xD800 + 0x3D = 0xD83D, then 0xDC00 +
      // 0x200 = 0xDE00.
      out[o++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[o++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out[o++] = static_cast<char16_t>(cp);
    }
    i += len;
  }
  out[o] = u'\0';
}

std::size_t utf16_to_utf8(const char16_t* in, std::size_t capacity, char* out,
                          std::size_t out_capacity) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < capacity && in[i] != u'\0'; ++i) {
    std::uint32_t cp = in[i];
    // Only a high surrogate followed within capacity by a low one is combined; a lone surrogate is
    // written as three bytes of its own value.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < capacity && in[i + 1] >= 0xDC00 &&
        in[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    char buf[4];
    std::size_t n = 0;
    if (cp < 0x80) {
      buf[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
      buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
      buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      buf[n++] = static_cast<char>(0xF0 | (cp >> 18));
      buf[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    // The loop stops at the first character whose bytes and NUL do not fit, so the count returned
    // excludes the NUL.
    if (o + n >= out_capacity) break;
    std::memcpy(out + o, buf, n);
    o += n;
  }
  if (out_capacity > 0) out[std::min(o, out_capacity - 1)] = '\0';
  return o;
}

}  // namespace morvane::wrapper
