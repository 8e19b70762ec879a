#pragma once
// UTF-8 validity: texts we show or write into JSON must be valid UTF-8, while
// paths and host texts may hold stray bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::text {

// Length of the valid UTF-8 sequence starting at `pos` (1 to 4), or 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

// Appends the character at `pos` (or U+FFFD for a byte that starts no valid
// sequence) and returns the number of bytes consumed.
std::size_t append_utf8_char(std::string& out, std::string_view text, std::size_t pos);

// The text with every byte that is not part of a valid sequence replaced by
// U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace morvane::text
