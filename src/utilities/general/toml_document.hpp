#pragma once
// Parsing a TOML text, with the parser's error as one line of text naming
// the line and column.
#include "base/result.hpp"

#include "utilities/general/toml_library.hpp"

#include <string_view>

namespace morvane {

Result<toml::table> parse_toml(std::string_view text);

}  // namespace morvane
