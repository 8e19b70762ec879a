/*
 * Holds the comparison and lookup rules for JSON values, and turns an unexpected value into the
 * text that type errors show. Number compares its kind before its payload. Value equality follows
 * the variant, so object members are compared pair by pair in their stored order.
 * describe_unexpected visits the variant and names each alternative. Floats are formatted by
 * format_f64, and strings are quoted by debug_quoted. invalid_type_text wraps that name into the
 * full error sentence.
 */
#include "utilities/json/value.hpp"

#include "utilities/json/number_text.hpp"

#include <charconv>
#include <cmath>

namespace morvane::json {

// Integers wider than 53 bits lose precision here, e.g. 2^53 + 1 comes back as 2^53.
double Number::as_double() const {
  switch (kind) {
    case Kind::Unsigned: return static_cast<double>(u);
    case Kind::Signed: return static_cast<double>(i);
    case Kind::Float: break;
  }
  return f;
}

// Equality needs the same kind, so Unsigned 1 and Float 1.0 are unequal. of_signed stores
// non-negative values as Unsigned, so one integer always has one kind.
bool Number::operator==(const Number& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::Unsigned: return u == o.u;
    case Kind::Signed: return i == o.i;
    case Kind::Float: break;
  }
  return f == o.f;
}

const Value* Value::find(std::string_view key) const {
  const Object* o = as_object();
  if (!o) return nullptr;
  // Scanning from the back and stopping at the first match is what makes the later duplicate win.
  for (auto it = o->rbegin(); it != o->rend(); ++it)
    if (it->key == key) return &it->value;
  return nullptr;
}

// Objects are vectors of Member, so the same members in a different order compare unequal.
bool Value::operator==(const Value& o) const { return data == o.data; }

namespace {

// Quoted the way error texts quote found strings: escapes for the quote, the
// backslash and control characters, everything else as it is.
std::string debug_quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(c), 16);
          (void)ec;
          out += "\\u{" + std::string(buf, end) + "}";
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string describe_unexpected(const Value& v) {
  struct Describe {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return b ? "boolean `true`" : "boolean `false`"; }
    std::string operator()(const Number& n) const {
      switch (n.kind) {
        case Number::Kind::Unsigned: return "integer `" + std::to_string(n.u) + "`";
        case Number::Kind::Signed: return "integer `" + std::to_string(n.i) + "`";
        case Number::Kind::Float: break;
      }
      // Found floats are named in the form the JSON writer gives them
      // (1e30, not thirty-one digits), as the reader's null is named "null".
      return "floating point `" + format_f64(n.f) + "`";
    }
    std::string operator()(const std::string& s) const { return "string " + debug_quoted(s); }
    std::string operator()(const Value::Array&) const { return "sequence"; }
    std::string operator()(const Value::Object&) const { return "map"; }
  };
  // Each variant alternative has its own overload in Describe, so adding an alternative to
  // Value::data makes this visit fail to compile until it is named.
  return std::visit(Describe{}, v.data);
}

std::string invalid_type_text(const Value& found, std::string_view expected) {
  return "invalid type: " + describe_unexpected(found) + ", expected " + std::string(expected);
}

}  // namespace morvane::json
