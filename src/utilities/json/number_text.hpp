#pragma once
// Numbers as our JSON files hold them: the shortest digits that read back to
// the same value, laid out the way the files have always been written, so a
// file saved again is byte for byte the same.
//
// Layout, with the value as digits x 10^k and kk = (number of digits) + k:
// - whole numbers up to the limit below: all digits, then ".0"   (3.0, 1e12 -> 1000000000000.0)
// - a decimal point inside the digits: 12.34
// - small numbers down to the limit below: 0.001234
// - anything else in exponent form: 1e16, 1.5e20, 1e-7, -2.5e-9 (no "+", no leading zeros)
// The limits: for a float, plain form while kk <= 13 and kk > -6; for a
// double, while kk <= 16 and kk > -5. Zero is "0.0" ("-0.0" for negative zero).
// NaN and infinities are not JSON: they give "null".
#include <string>

namespace morvane::json {

std::string format_f32(float value);
std::string format_f64(double value);

}  // namespace morvane::json
