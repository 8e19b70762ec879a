#pragma once
// Writes JSON text in the two layouts our files use.
//
// Compact: no white space at all ({"a":1,"b":[true,null]}).
// Pretty: every member / element on its own line, indented by two spaces per
// level, members as `"key": value`; a non-empty container opens at the end of
// its line and closes on its own line; empty containers are {} and [];
// no line break after the last bracket.
//
// Members are written in the order the object holds them. Strings escape only
// the quotation mark, the backslash and control characters (\b \f \n \r \t,
// others as \u00xx in lower-case hex); everything else, the solidus and
// non-ASCII included, is written as it is (bytes that are not UTF-8 become
// U+FFFD). Integers are written in decimal,
// floats with format_f64 (NaN and infinities as null).
#include "utilities/json/value.hpp"

#include <string>
#include <string_view>

namespace morvane::json {

std::string write_compact(const Value& value);
std::string write_pretty(const Value& value);

// One JSON string, quotation marks included.
std::string quote(std::string_view text);
void append_quoted(std::string& out, std::string_view text);

}  // namespace morvane::json
