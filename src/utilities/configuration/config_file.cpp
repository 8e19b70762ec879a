/*
 * Keeps a flat map of text keys to text values in a TOML file. Reads go through read_config_map,
 * which turns a file that is unreadable, not UTF-8 or not such a table into no map. Each change
 * goes through rewrite, which reads the current map, applies one edit and writes the whole text
 * back atomically through config_map_text. The writer quotes keys that are not bare and escapes
 * values as TOML basic strings. The config_* wrappers target config_file_path() and log failures
 * instead of returning them.
 */
#include "utilities/configuration/config_file.hpp"

#include "platform/atomic_file.hpp"
#include "platform/whole_file.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/general/toml_document.hpp"
#include "base/logging.hpp"

#include <cctype>
#include <cstdio>
#include <functional>

namespace morvane {
namespace fs = std::filesystem;

namespace {

constexpr char kTarget[] = "morvane::utilities::configuration";

// A key is bare only when it is non-empty and every byte is an ASCII letter, digit, '_' or '-'.
// The unsigned char keeps isalnum's argument in range for bytes above 0x7F.
bool is_bare_key(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  return true;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Reads the map to change: a missing or invalid file gives an empty map, a
// file that is there but cannot be read gives its error (so it is not wiped).
Result<ConfigMap> map_to_change(const fs::path& path) {
  // Only a file that is there but cannot be read returns an error, which stops rewrite before it
  // writes anything.
  auto bytes = platform::read_whole_file_if_present(path, kConfigFileLimit);
  if (!bytes) return failure(bytes.error());
  // A missing file, non-UTF-8 bytes or a failed parse give an empty map, which the following write
  // then replaces with just the edited keys.
  if (!bytes.value() || !is_valid_utf8(*bytes.value())) return ConfigMap{};
  return parse_config(*bytes.value()).value_or(ConfigMap{});
}

Status rewrite(const fs::path& path, const std::function<void(ConfigMap&)>& change) {
  auto map = map_to_change(path);
  if (!map) return failure(map.error());
  // The edit runs on the map just read, so keys written to the file since any earlier read are
  // kept.
  change(map.value());
  return platform::write_file_atomically(path, config_map_text(map.value()));
}

}  // namespace

std::optional<ConfigMap> parse_config(const std::string& text) {
  auto table = parse_toml(text);
  if (!table) return std::nullopt;
  ConfigMap map;
  for (const auto& [key, node] : table.value()) {
    const auto* value = node.as_string();
    // One value that is not text rejects the whole file, so a line such as `n = 3` makes it no
    // map.
    if (!value) return std::nullopt;
    map.emplace(std::string(key.str()), value->get());
  }
  return map;
}

std::optional<ConfigMap> read_config_map(const fs::path& path) {
  auto bytes = platform::read_whole_file_if_present(path, kConfigFileLimit);
  if (!bytes) {
    // Something is there that cannot be read: a FIFO, a device, a huge file.
    MV_LOG_WARN(kTarget, "Configuration file {} not read: {}", path_text(path), bytes.error());
    return std::nullopt;
  }
  if (!bytes.value() || !is_valid_utf8(*bytes.value())) return std::nullopt;
  return parse_config(*bytes.value());
}

std::string config_map_text(const ConfigMap& map) {
  std::string text;
  // Lines come out in std::map key order, so the same map always gives the same text.
  for (const auto& [key, value] : map) text += (is_bare_key(key) ? key : quoted(key)) + " = " + quoted(value) + "\n";
  return text;
}

std::optional<std::string> read_config_key(const std::string& key, const fs::path& path) {
  auto map = read_config_map(path);
  if (!map) return std::nullopt;
  auto found = map->find(key);
  if (found == map->end()) return std::nullopt;
  return found->second;
}

Status write_config_key(const std::string& key, const std::string& value, const fs::path& path) {
  // map[key] inserts or overwrites, and erasing an absent key still rewrites the file.
  return rewrite(path, [&](ConfigMap& map) { map[key] = value; });
}

Status remove_config_key(const std::string& key, const fs::path& path) {
  return rewrite(path, [&](ConfigMap& map) { map.erase(key); });
}

std::optional<std::string> config_get(const std::string& key) { return read_config_key(key, config_file_path()); }

void config_set(const std::string& key, const std::string& value) {
  if (auto written = write_config_key(key, value, config_file_path()); !written)
    MV_LOG_WARN(kTarget, "Failed to write config key '{}': {}", key, written.error());
}

void config_remove(const std::string& key) {
  if (auto written = remove_config_key(key, config_file_path()); !written)
    MV_LOG_WARN(kTarget, "Failed to remove config key '{}': {}", key, written.error());
}

std::optional<std::string> stored_active_version() { return config_get("active_version"); }

void store_active_version(const std::string& value) {
  if (auto written = write_config_key("active_version", value, config_file_path()); !written)
    MV_LOG_WARN(kTarget, "Failed to write configuration file: {}", written.error());
}

}  // namespace morvane
