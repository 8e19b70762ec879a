/*
 * Converts a Pool to and from JSON. Writing builds an ordered_json array, so each object keeps
 * "path" before "on". Reading walks the text with json::Reader: read_pool_json takes the outer
 * array and read_pool_entry takes each element as either an object or an array. Success needs
 * finish() to pass after the array; pool_from_json turns any error into an empty pool.
 */
#include "utilities/file_pool/pool_json.hpp"

#include "base/logging.hpp"
#include "base/result.hpp"
#include "utilities/json/reader.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace morvane {

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json write_pool(const Pool& pool) {
  ordered_json array = ordered_json::array();
  for (const auto& entry : pool) {
    ordered_json object = ordered_json::object();
    object["path"] = entry.path;
    object["on"] = entry.on;
    array.push_back(std::move(object));
  }
  return array;
}

// One element: the object {"path": ..., "on": ...} (other keys ignored) or
// the array [path] / [path, on]; "on" is true when absent.
Result<PoolEntry> read_pool_entry(json::Reader& r) {
  constexpr std::string_view kExpected = "struct PoolEntry";
  auto c = r.peek();
  if (c == '[') {
    MV_TRY(r.begin_array(kExpected));
    auto first = r.next_element();
    MV_TRY(first);
    // An empty array [] is rejected, while [path] leaves on at its default of true.
    if (!first.value()) return r.fail_array("invalid length 0, expected struct PoolEntry with 2 elements");
    PoolEntry entry;
    auto path = r.read_string();
    MV_TRY(path);
    entry.path = std::move(path).value();
    auto second = r.next_element();
    MV_TRY(second);
    if (second.value()) {
      auto on = r.read_bool();
      MV_TRY(on);
      entry.on = on.value();
    }
    MV_TRY(r.end_array());
    return entry;
  }
  MV_TRY(r.begin_object(kExpected));
  std::optional<std::string> path;
  std::optional<bool> on;
  for (;;) {
    auto key = r.next_key();
    MV_TRY(key);
    if (!key.value()) break;
    const std::string& name = *key.value();
    // A repeated "path" or "on" fails before its value is read, but repeated unknown keys are
    // skipped without complaint.
    if ((name == "path" && path) || (name == "on" && on)) return r.fail_object("duplicate field `" + name + "`");
    MV_TRY(r.colon());
    if (name == "path") {
      auto text = r.read_string();
      MV_TRY(text);
      path = std::move(text).value();
    } else if (name == "on") {
      auto flag = r.read_bool();
      MV_TRY(flag);
      on = flag.value();
    } else {
      MV_TRY(r.skip_value());
    }
  }
  // This check runs after the closing brace is reached, so {"on": false} fails with this message.
  if (!path) return r.fail_object("missing field `path`");
  MV_TRY(r.end_object());
  return PoolEntry{std::move(*path), on.value_or(true)};
}

}  // namespace

std::string pool_to_json(const Pool& pool) {
  try {
    // nlohmann's dump throws on strings that are not valid UTF-8. The compact form logs this and
    // gives "[]", while the pretty form returns the message.
    return write_pool(pool).dump();
  } catch (const std::exception& e) {
    MV_LOG_ERROR("morvane::utilities::file_pool", "Failed to serialize file pool: {}", e.what());
    return "[]";
  }
}

Result<std::string> pool_to_pretty_json(const Pool& pool) {
  try {
    return write_pool(pool).dump(2);
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

Result<Pool> read_pool_json(std::string_view text) {
  json::Reader r(text);
  MV_TRY(r.begin_array());
  Pool pool;
  for (;;) {
    auto more = r.next_element();
    MV_TRY(more);
    if (!more.value()) break;
    auto entry = read_pool_entry(r);
    MV_TRY(entry);
    pool.push_back(std::move(entry).value());
  }
  MV_TRY(r.end_array());
  MV_TRY(r.finish());
  return pool;
}

Pool pool_from_json(std::string_view text) {
  auto read = read_pool_json(text);
  return read ? std::move(read.value()) : Pool{};
}

}  // namespace morvane
