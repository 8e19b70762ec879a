#pragma once
// The shortest decimal digits that read back to the same float or double.
// JSON numbers and the plain display of values are both laid out from them.
#include <string>

namespace morvane::text {

// value = digits x 10^exponent, digits without
// leading or trailing zeros ("0" for zero). Only for finite values; the sign
// is left out.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

DecimalDigits shortest_digits(float value);
DecimalDigits shortest_digits(double value);

// digits x 10^exponent written out without an exponent ("1e20" gives
// "100000000000000000000", "5e-7" gives "0.0000005"); `force_fraction`
// adds ".0" to whole numbers.
std::string plain_decimal(const DecimalDigits& d, bool force_fraction);

// A float in its shortest plain decimal form without an exponent: 1.0 gives
// "1", 0.5 gives "0.5", NaN "NaN", infinities "inf" / "-inf".
std::string display_f32(float value);

// The value with exactly `decimals` digits after the point, correctly rounded
// from its exact binary value with exact ties going to the even digit, never
// in exponent form and independent of the C locale; -0.0 keeps its sign.
std::string fixed_decimals(double value, int decimals);

}  // namespace morvane::text
