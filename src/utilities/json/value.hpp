#pragma once
// A JSON document as plain values. Objects keep their members in the order
// they were read or built (duplicates included), so writers can emit a fixed
// member order and typed readers can decide what a repeated key means.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane::json {

// A JSON number as the reader saw it: a whole number without fraction or
// exponent stays an integer (unsigned when not negative), anything else and
// integers beyond 64 bits become a 64-bit float.
struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0.0;

  static Number of_unsigned(std::uint64_t v) { return {Kind::Unsigned, v, 0, 0.0}; }
  // Negative values only; non-negative ones are stored unsigned.
  static Number of_signed(std::int64_t v) {
    return v < 0 ? Number{Kind::Signed, 0, v, 0.0} : of_unsigned(static_cast<std::uint64_t>(v));
  }
  static Number of_float(double v) { return {Kind::Float, 0, 0, v}; }

  double as_double() const;
  bool operator==(const Number& o) const;
};

struct Member;

struct Value {
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;
  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data;

  // Defined below Member: building the variant needs every alternative
  // complete (clang checks that where the constructor is written).
  Value();
  Value(std::nullptr_t);
  Value(bool b);
  Value(Number n);
  Value(std::string s);
  Value(const char* s);
  Value(Array a);
  Value(Object o);

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
  const bool* as_bool() const { return std::get_if<bool>(&data); }
  const Number* as_number() const { return std::get_if<Number>(&data); }
  const std::string* as_string() const { return std::get_if<std::string>(&data); }
  const Array* as_array() const { return std::get_if<Array>(&data); }
  const Object* as_object() const { return std::get_if<Object>(&data); }
  Object* as_object() { return std::get_if<Object>(&data); }

  // The last member with this key (later duplicates win), or null.
  const Value* find(std::string_view key) const;

  bool operator==(const Value& o) const;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member& o) const { return key == o.key && value == o.value; }
};

inline Value::Value() : data(nullptr) {}
inline Value::Value(std::nullptr_t) : data(nullptr) {}
inline Value::Value(bool b) : data(b) {}
inline Value::Value(Number n) : data(n) {}
inline Value::Value(std::string s) : data(std::move(s)) {}
inline Value::Value(const char* s) : data(std::string(s)) {}
inline Value::Value(Array a) : data(std::move(a)) {}
inline Value::Value(Object o) : data(std::move(o)) {}

// How a type error names what it found: "integer `5`", "floating point `1.5`",
// "string \"x\"", "boolean `true`", "null", "sequence", "map".
std::string describe_unexpected(const Value& v);

// "invalid type: {found}, expected {expected}"
std::string invalid_type_text(const Value& found, std::string_view expected);

}  // namespace morvane::json
