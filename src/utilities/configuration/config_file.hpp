#pragma once
// The per-user configuration file "config": one flat TOML table of text
// values, read whole for every lookup and rewritten whole for every change.
#include "base/result.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace morvane {

using ConfigMap = std::map<std::string, std::string>;

// The file as a map; none when it is missing, unreadable, not UTF-8, not TOML,
// or holds anything but text values at the top level.
std::optional<ConfigMap> read_config_map(const std::filesystem::path& path);

// The same for the file's text (already read as UTF-8).
std::optional<ConfigMap> parse_config(const std::string& text);

// The TOML text of a map: one `key = "value"` line per key.
std::string config_map_text(const ConfigMap& map);

std::optional<std::string> read_config_key(const std::string& key, const std::filesystem::path& path);

// Both rewrite the whole file (never leaving it half-written). A file that
// exists but cannot be read is left alone and its error returned; one that is
// missing or not a valid configuration starts over from an empty map.
Status write_config_key(const std::string& key, const std::string& value, const std::filesystem::path& path);
Status remove_config_key(const std::string& key, const std::filesystem::path& path);

// The same at config_file_path(); failures are logged.
std::optional<std::string> config_get(const std::string& key);
void config_set(const std::string& key, const std::string& value);
void config_remove(const std::string& key);

std::optional<std::string> stored_active_version();
void store_active_version(const std::string& value);

}  // namespace morvane
