#pragma once
// A StoredValue as a JSON value: a one-member object naming its type,
// {"f32": 0.5}, {"i32": 3}, {"bool": true}, {"string": "x"}. Floats are
// widened to 64 bits, so they read back to the same 32-bit value.
#include "framework/host_state.hpp"
#include "utilities/json/value.hpp"
#include "base/result.hpp"

namespace morvane::preset {

json::Value stored_value_to_json(const StoredValue& value);

// Errors name what was found and what was expected, without a position:
// "unknown variant `f64`, expected one of `f32`, `i32`, `bool`, `string`",
// "invalid value: integer `3000000000`, expected i32", ...
Result<StoredValue> stored_value_from_json(const json::Value& value);

}  // namespace morvane::preset
