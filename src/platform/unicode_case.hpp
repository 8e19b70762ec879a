#pragma once
// The system's Unicode case tables for one code point, without touching the
// process locale: the C library's C.UTF-8 tables on Linux, the user32 ones on
// Windows. ASCII never reaches the system.
namespace morvane::platform {

// The simple (one code point) lower-case mapping.
char32_t simple_lowercase(char32_t c);

// Whether the code point is an upper- or lower-case letter.
bool is_cased_letter(char32_t c);

}  // namespace morvane::platform
