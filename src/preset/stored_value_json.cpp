/*
 * Converts a StoredValue to and from a one-member JSON object keyed by its type name. Writing
 * visits the variant and wraps the value under its key. Reading accepts such an object, or a bare
 * string naming a variant, and checks the name against the four known ones. It then hands the
 * member's value to a per-type reader, where numbers are narrowed or range-checked. Each rejection
 * comes back as a failure text.
 */
#include "preset/stored_value_json.hpp"

#include <cmath>
#include <limits>

namespace morvane::preset {
namespace {

using json::Number;
using json::Value;

// Narrowing as the file's writer meant it: out-of-range magnitudes become
// infinities instead of undefined behaviour.
float narrow_to_f32(double d) {
  // Doubles above the float maximum but below rounds_to_max go to plus or minus max. From
  // rounds_to_max upward they become infinities, so the cast below only sees values in range. NaN
  // fails both comparisons and is cast as it is.
  constexpr double max = std::numeric_limits<float>::max();
  constexpr double rounds_to_max = 3.4028235677973366e38;  // half an ulp above max
  if (d > max || d < -max) {
    if (std::fabs(d) < rounds_to_max) return static_cast<float>(d > 0 ? max : -max);
    return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(d);
}

Result<StoredValue> read_f32(const Value& v) {
  const Number* n = v.as_number();
  if (!n) return failure(json::invalid_type_text(v, "f32"));
  return StoredValue(narrow_to_f32(n->as_double()));
}

Result<StoredValue> read_i32(const Value& v) {
  const Number* n = v.as_number();
  // Only integers pass: a Float kind is rejected as the wrong type even when it holds a whole
  // value such as 3.0.
  if (!n || n->kind == Number::Kind::Float) return failure(json::invalid_type_text(v, "i32"));
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // Unsigned numbers above 2147483647, such as 3000000000, fail with the invalid-value text, and
  // signed ones below -2147483648 fail the same way.
  bool fits = n->kind == Number::Kind::Unsigned ? n->u <= static_cast<std::uint64_t>(hi)
                                                : n->i >= lo;
  if (!fits) return failure("invalid value: " + json::describe_unexpected(v) + ", expected i32");
  return StoredValue(static_cast<std::int32_t>(n->kind == Number::Kind::Unsigned
                                                   ? static_cast<std::int64_t>(n->u)
                                                   : n->i));
}

}  // namespace

Value stored_value_to_json(const StoredValue& value) {
  struct ToJson {
    Value::Object operator()(float f) const { return {{"f32", Number::of_float(static_cast<double>(f))}}; }
    Value::Object operator()(std::int32_t i) const { return {{"i32", Number::of_signed(i)}}; }
    Value::Object operator()(bool b) const { return {{"bool", b}}; }
    Value::Object operator()(const std::string& s) const { return {{"string", s}}; }
  };
  return Value(std::visit(ToJson{}, value));
}

Result<StoredValue> stored_value_from_json(const Value& value) {
  constexpr const char* kVariants = "`f32`, `i32`, `bool`, `string`";
  std::string variant;
  const Value* content = nullptr;
  if (const Value::Object* o = value.as_object()) {
    // Both {} and {"f32": 1, "i32": 2} fail here, before any key is read.
    if (o->size() != 1) return failure("invalid value: map, expected map with a single key");
    variant = o->front().key;
    content = &o->front().value;
  } else if (const std::string* s = value.as_string()) {
    // A bare string leaves content null, so a known name such as "f32" reaches the unit-variant
    // error below. An unknown name such as "f64" gets the unknown-variant error first.
    variant = *s;
  } else {
    return failure(json::invalid_type_text(value, "string or map"));
  }
  bool known = variant == "f32" || variant == "i32" || variant == "bool" || variant == "string";
  if (!known) return failure("unknown variant `" + variant + "`, expected one of " + kVariants);
  if (!content) return failure("invalid type: unit variant, expected newtype variant");
  if (variant == "f32") return read_f32(*content);
  if (variant == "i32") return read_i32(*content);
  if (variant == "bool") {
    if (const bool* b = content->as_bool()) return StoredValue(*b);
    return failure(json::invalid_type_text(*content, "a boolean"));
  }
  if (const std::string* s = content->as_string()) return StoredValue(*s);
  return failure(json::invalid_type_text(*content, "a string"));
}

}  // namespace morvane::preset
