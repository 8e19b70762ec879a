/*
 * Strict, locale-free readers for typed integers and floats. The integer readers accumulate digits
 * in 64 bits and stop as soon as the 32-bit range is passed. parse_f32 checks the grammar by hand
 * first, then hands the unchanged text to std::from_chars. When from_chars reports out of range,
 * is_large_magnitude reads the written digits and exponent to choose between infinity and zero.
 */
#include "utilities/text/number_reading.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "utilities/text/ascii_case.hpp"

namespace morvane::text {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Magnitude of the digits' value, in decimal orders, from the written form;
// used only to tell an overflow from an underflow.
bool is_large_magnitude(std::string_view mantissa, long long exponent) {
  long long integer_digits = 0;
  bool seen_point = false, seen_nonzero = false;
  long long leading_fraction_zeros = 0;
  for (char c : mantissa) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (c != '0') seen_nonzero = true;
    if (!seen_point) {
      if (seen_nonzero) ++integer_digits;
    } else if (!seen_nonzero) {
      ++leading_fraction_zeros;
    }
  }
  const long long order = integer_digits > 0 ? integer_digits + exponent
                                             : exponent - leading_fraction_zeros;
  return order > 0;
}

}  // namespace

std::optional<std::int32_t> parse_i32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping above 2^31 keeps the 64-bit sum from overflowing. 2^31 itself is still allowed so
    // that "-2147483648" can be read, while "+2147483648" is rejected by the later max check.
    // Leading zeros are accepted: "007" gives 7.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // The 64-bit accumulator cannot overflow before this check fires. "4294967296" is rejected on
    // its last digit. A leading "-" is not a digit, so negative input gives no value.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<float> parse_f32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const float sign = negative ? -1.0f : 1.0f;
  if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
    return sign * std::numeric_limits<float>::infinity();
  }
  // NaN ignores the sign, so "-nan" gives the same quiet NaN.
  if (equals_ignoring_ascii_case(text, "nan")) return std::numeric_limits<float>::quiet_NaN();

  // Check the grammar ourselves: from_chars would accept a prefix, hex
  // forms and "nan(...)".
  std::size_t i = 0, digits = 0;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  const std::string_view mantissa = text.substr(0, i);
  long long exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    if (j == text.size()) return std::nullopt;
    for (; j < text.size(); ++j) {
      if (!is_digit(text[j])) return std::nullopt;
      // Digits after the exponent reaches 1e9 are still validated but no longer added. This keeps
      // the long long from overflowing, and the capped value is used only for the
      // overflow-or-underflow decision.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }

  // from_chars wants no "+" in the exponent and no bare "1." or ".5" issues;
  // it takes both of those, so the text can go in unchanged.
  float value = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Out-of-range results become infinity or zero by the written magnitude; the sign multiplied
    // in below turns them into -inf or -0.0. For example, "1e40" gives inf and "-1e-60" gives
    // -0.0.
    value = is_large_magnitude(mantissa, exponent) ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  // Multiplying by the sign also makes "-0" give -0.0.
  return sign * value;
}

}  // namespace morvane::text
