/*
 * Wraps toml::parse so that parse errors, the toml_checks flag and toml_checks::Unreachable all
 * come back as failures instead of exceptions.
 */
#include "utilities/general/toml_document.hpp"

#include <string>

namespace morvane {

namespace {
constexpr char kInvalidToml[] = "The TOML parser could not make sense of this text";
}  // namespace

Result<toml::table> parse_toml(std::string_view text) {
  // Cleared before each parse so a flag left set by an earlier text cannot fail this one.
  toml_checks::failed = false;
  try {
    toml::table table = toml::parse(text);
    if (toml_checks::failed) return failure(kInvalidToml);
    return table;
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    return failure(std::string(e.description()) + " at line " + std::to_string(where.line) + ", column " +
                   std::to_string(where.column));
  } catch (const toml_checks::Unreachable&) {
    return failure(kInvalidToml);
  }
}

}  // namespace morvane
