#include "framework/json_string.hpp"

#include "utilities/json/reader.hpp"
#include "utilities/json/writer.hpp"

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
  // Our own strict reader: general JSON parsers also take a leading byte
  // order mark, which is not JSON white space.
  json::Reader reader(json);
  auto text = reader.read_string();
  if (!text || !reader.finish()) return std::nullopt;
  return std::move(text.value());
}

}  // namespace morvane::framework
