#pragma once
// Copying texts into the fixed-size fields of the host formats' records.
#include <cstddef>
#include <string_view>

namespace morvane::wrapper {

// Copies at most capacity - 1 bytes and always ends with a NUL.
void copy_text(char* out, std::size_t capacity, std::string_view text);

// UTF-8 to UTF-16 into a fixed field, cut to fit, always NUL-ended.
void copy_text_utf16(char16_t* out, std::size_t capacity, std::string_view utf8);

// UTF-16 (NUL-ended, at most `capacity` units) to UTF-8.
std::size_t utf16_to_utf8(const char16_t* in, std::size_t capacity, char* out,
                          std::size_t out_capacity);

}  // namespace morvane::wrapper
