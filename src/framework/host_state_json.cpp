/*
 * Writes a HostState as JSON text by hand, in a fixed key order, and reads it back with
 * nlohmann::json, keeping every entry that reads and counting those that do not instead of
 * failing. Writing goes through append_json_string and append_stored_value; reading goes through
 * read_stored_value for each parameter, with to_f32 for float numbers.
 */
#include "framework/host_state_json.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/json_string.hpp"
#include "utilities/json/number_text.hpp"

namespace morvane::framework {
namespace {

// Each value becomes a one-key object naming its type, the form read_stored_value expects.
void append_stored_value(std::string& out, const StoredValue& value) {
  out += '{';
  if (const auto* f = std::get_if<float>(&value)) {
    out += "\"f32\":" + json::format_f32(*f);
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    out += "\"i32\":" + std::to_string(*i);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "\"bool\":true" : "\"bool\":false";
  } else {
    out += "\"string\":";
    append_json_string(out, std::get<std::string>(value));
  }
  out += '}';
}

// Above the float range, values under the bound become the largest float of their sign and all
// others an infinity, so 3.5e38 gives infinity.
float to_f32(double d) {
  constexpr double max = std::numeric_limits<float>::max();
  // Beyond the float range the conversion would be undefined; such numbers
  // stand for an infinity of their sign.
  if (d > max || d < -max) {
    // Values that round to the largest float still do so.
    if (std::fabs(d) < 3.4028235677973366e38) return static_cast<float>(d > 0 ? max : -max);
    return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(d);
}

std::optional<StoredValue> read_stored_value(const nlohmann::json& v) {
  if (!v.is_object() || v.size() != 1) return std::nullopt;
  const auto it = v.begin();
  const std::string& type = it.key();
  const nlohmann::json& x = it.value();
  // Integers count as numbers here, so {"f32":2} reads as 2.0f, while i32 below refuses 2.0.
  if (type == "f32" && x.is_number()) return to_f32(x.get<double>());
  if (type == "i32" && x.is_number_integer()) {
    // Positive integers may be held unsigned, so they are range-checked as unsigned before the
    // conversion.
    if (x.is_number_unsigned()) {
      const auto u = x.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      return static_cast<std::int32_t>(u);
    }
    const auto i = x.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(i);
  }
  if (type == "bool" && x.is_boolean()) return x.get<bool>();
  if (type == "string" && x.is_string()) return x.get<std::string>();
  return std::nullopt;
}

}  // namespace

std::string host_state_to_json(const HostState& state) {
  std::string out = "{\"version\":";
  append_json_string(out, state.version);
  out += ",\"params\":{";
  bool first = true;
  // std::map iterates in key order, so equal states give equal text.
  for (const auto& [id, value] : state.params) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, id);
    out += ':';
    append_stored_value(out, value);
  }
  out += "},\"fields\":{";
  first = true;
  for (const auto& [key, text] : state.fields) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, key);
    out += ':';
    // Field values are JSON text but are stored as escaped strings, not as embedded objects.
    append_json_string(out, text);
  }
  out += "}}";
  return out;
}

Result<HostStateReading> host_state_from_json(std::string_view json) {
  // Parsing without exceptions yields a discarded value on bad input, checked next.
  const auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) return failure("The saved state is not valid JSON.");
  if (!root.is_object()) return failure("The saved state is not a JSON object.");
  HostStateReading reading;
  // A missing or non-string version leaves it empty and is not counted as skipped.
  if (const auto it = root.find("version"); it != root.end() && it->is_string()) {
    reading.state.version = it->get<std::string>();
  }
  if (const auto it = root.find("params"); it != root.end()) {
    if (it->is_object()) {
      for (const auto& [id, v] : it->items()) {
        if (auto value = read_stored_value(v)) {
          reading.state.params.emplace(id, std::move(*value));
        } else {
          ++reading.skipped;
        }
      }
    } else {
      // A params value that is not an object counts as one skip; a missing one counts none.
      ++reading.skipped;
    }
  }
  if (const auto it = root.find("fields"); it != root.end()) {
    if (it->is_object()) {
      for (const auto& [key, v] : it->items()) {
        if (v.is_string()) {
          reading.state.fields.emplace(key, v.get<std::string>());
        } else {
          ++reading.skipped;
        }
      }
    } else {
      ++reading.skipped;
    }
  }
  return reading;
}

}  // namespace morvane::framework
