#include "framework/json_string.hpp"

#include "utilities/json/reader.hpp"
#include "utilities/text/utf8.hpp"

namespace morvane::framework {
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += text::append_utf8_char(out, text, i);
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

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
