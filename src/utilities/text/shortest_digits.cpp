/*
 * Derives decimal text from floating-point values. shortest_digits strips the sign and reads the
 * shortest round-trip scientific form from std::to_chars. It splits that form into a digit string
 * and a power-of-ten exponent. plain_decimal lays those out without an exponent, and display_f32
 * adds the sign and the non-finite names. fixed_decimals is separate and has to_chars round to a
 * fixed count of decimals.
 */
#include "utilities/text/shortest_digits.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace morvane::text {
namespace {

template <class T>
DecimalDigits shortest_digits_of(T value) {
  DecimalDigits d;
  value = std::fabs(value);
  if (value == 0) {
    d.digits = "0";
    return d;
  }
  // Scientific form of the shortest round-trip digits: d.ddde[+-]xx.
  char buffer[64];
  // Scientific to_chars without a precision gives the shortest digits that read back to the same
  // value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  const int written_exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // Rebases the exponent to the last kept digit. For 1500, the text "1.5e+03" gives digits "15"
  // and exponent 3 - 2 + 1 = 2, meaning 15 x 10^2.
  d.exponent = written_exponent - static_cast<int>(d.digits.size()) + 1;
  return d;
}

}  // namespace

DecimalDigits shortest_digits(float value) { return shortest_digits_of(value); }
DecimalDigits shortest_digits(double value) { return shortest_digits_of(value); }

std::string plain_decimal(const DecimalDigits& d, bool force_fraction) {
  const int length = static_cast<int>(d.digits.size());
  // With digits "15": exponent 2 gives "1500", exponent -1 gives point 1 and "1.5", and exponent
  // -3 gives point -1 and "0.015".
  const int point = length + d.exponent;  // digits before the decimal point
  std::string out;
  if (d.exponent >= 0) {
    out = d.digits;
    out.append(static_cast<std::size_t>(d.exponent), '0');
    if (force_fraction) out += ".0";
  } else if (point > 0) {
    out = d.digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(point));
  } else {
    out = "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += d.digits;
  }
  return out;
}

std::string display_f32(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // signbit is true for -0.0, so it is shown as "-0".
  std::string out = std::signbit(value) ? "-" : "";
  return out + plain_decimal(shortest_digits(value), false);
}

std::string fixed_decimals(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Large enough for any double in fixed form with up to 65535 decimals.
  std::string buffer(330 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals), '\0');
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return buffer;
}

}  // namespace morvane::text
