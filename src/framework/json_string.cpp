#include "framework/json_string.hpp"

#include "utilities/json/writer.hpp"

#include <nlohmann/json.hpp>

namespace morvane::framework {

// One JSON string writer serves the state, preset and pool files alike.
void append_json_string(std::string& out, std::string_view text) { json::append_quoted(out, text); }

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

std::optional<std::string> parse_json_string(std::string_view json) {
  const auto value = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (value.is_discarded() || !value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

}  // namespace morvane::framework
