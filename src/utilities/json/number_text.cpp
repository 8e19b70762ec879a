/*
 * Writes floats and doubles as JSON text from their shortest round-trip digits, choosing plain or
 * exponent layout by where the decimal point falls.
 */
#include "utilities/json/number_text.hpp"

#include <cmath>

#include "utilities/text/shortest_digits.hpp"

namespace morvane::json {
namespace {

template <class T>
std::string format_number(T value, int max_plain_order, int min_plain_order) {
  if (!std::isfinite(value)) return "null";
  // The sign is taken before the zero test, so negative zero gives "-0.0" and exponent forms keep
  // their "-".
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0) return out + "0.0";
  const text::DecimalDigits d = text::shortest_digits(value);
  const int length = static_cast<int>(d.digits.size());
  // kk is the decimal point's place counted from the first digit: 12.34 is digits 1234 with
  // exponent -2, so kk = 2; 1.5e20 is digits 15 with exponent 19, so kk = 21 and the printed
  // exponent is kk - 1 = 20.
  const int kk = length + d.exponent;
  if (kk <= max_plain_order && kk > min_plain_order) {
    return out + text::plain_decimal(d, true);
  }
  out += d.digits[0];
  if (length > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += 'e';
  out += std::to_string(kk - 1);
  return out;
}

}  // namespace

std::string format_f32(float value) { return format_number(value, 13, -6); }
std::string format_f64(double value) { return format_number(value, 16, -5); }

}  // namespace morvane::json
