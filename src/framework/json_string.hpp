#pragma once
// JSON string values as our state and preset files write them.
#include <optional>
#include <string>
#include <string_view>

namespace morvane::framework {

// The text as one JSON string: between quotation marks, `"` and `\` escaped
// with a backslash, backspace, form feed, line feed, carriage return and tab
// as \b \f \n \r \t, every other character below U+0020 as \u00xx (lower-case
// hex), everything else (solidus, DEL, non-ASCII) unchanged. Bytes that are
// not valid UTF-8 become U+FFFD, so the output is always valid JSON.
std::string json_string(std::string_view text);
void append_json_string(std::string& out, std::string_view text);

// The text of `json` read as exactly one JSON string, with nothing but JSON
// white space (space, tab, line feed, carriage return) around it; nothing when
// it is anything else.
std::optional<std::string> parse_json_string(std::string_view json);

}  // namespace morvane::framework
