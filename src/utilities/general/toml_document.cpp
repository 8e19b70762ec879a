#include "utilities/general/toml_document.hpp"

#include <string>

namespace morvane {

Result<toml::table> parse_toml(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    return failure(std::string(e.description()) + " at line " + std::to_string(where.line) + ", column " +
                   std::to_string(where.column));
  }
}

}  // namespace morvane
