#pragma once
// Trimming of UTF-8 text by the Unicode White_Space property: hosts and the
// editor hand us entered texts with non-breaking and other wide blanks, and
// these must go like ASCII blanks do.
#include <string_view>

namespace morvane::text {

// The text without Unicode White_Space characters at either end. Invalid
// UTF-8 at an end is kept (it is not white space).
std::string_view trim_unicode_whitespace(std::string_view text);

// True when the text is empty or holds only Unicode White_Space.
bool is_blank(std::string_view text);

}  // namespace morvane::text
