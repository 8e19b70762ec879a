#pragma once
// Strict readers for numbers that users type and that hosts hand us. They are
// independent of the C locale and accept exactly the forms below; the standard
// library's readers differ (no leading "+", locale decimal points, partial
// reads), so every parser of entered text goes through these.
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::text {

// An optional "+" or "-", then one or more ASCII digits and nothing else;
// no value when the number does not fit a signed 32-bit integer.
std::optional<std::int32_t> parse_i32(std::string_view text);

// An optional "+", then one or more ASCII digits and nothing else; no value
// when the number does not fit an unsigned 32-bit integer.
std::optional<std::uint32_t> parse_u32(std::string_view text);

// A decimal floating-point number, correctly rounded to 32 bits: an optional
// sign, digits with at most one ".", at least one digit, an optional exponent
// ("e" or "E", optional sign, digits); or "inf", "infinity" or "nan" in any
// letter case after the optional sign. Too large gives infinity, too small
// zero (of the number's sign). No blanks are allowed anywhere.
std::optional<float> parse_f32(std::string_view text);

}  // namespace morvane::text
