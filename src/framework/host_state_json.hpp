#pragma once
// The JSON form of a HostState, as hosts store it and preset files carry it:
//   {"version":"1.3.1","params":{"amp":{"f32":1.0},...},"fields":{"bufdir":"\"\"",...}}
// compact, keys in byte order, each parameter value a one-key object naming
// its type (f32 / i32 / bool / string), floats in their shortest round-trip
// form (utilities/json/number_text.hpp). Writing what was read gives the same
// bytes again.
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/host_state.hpp"
#include "base/result.hpp"

namespace morvane::framework {

std::string host_state_to_json(const HostState& state);

struct HostStateReading {
  HostState state;
  std::size_t skipped = 0;  // entries of `params` / `fields` that did not read
};

// Reads a saved state. Text that is not JSON, or JSON that is not an object,
// is an error. Otherwise every entry that reads is kept and every other one is
// skipped: a `version` that is not a text is left empty, a `params` or
// `fields` member that is not an object gives no entries, a parameter value
// that is not a one-key object with a value of the named type (an i32 must be
// a whole number in the 32-bit range; an f32 any number, rounded to 32 bits,
// too large ones giving infinity), and a field value that is not a text.
Result<HostStateReading> host_state_from_json(std::string_view json);

}  // namespace morvane::framework
