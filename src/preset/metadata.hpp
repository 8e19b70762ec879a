#pragma once
// Preset files (".mvp"): one complete HostState with a few descriptive texts,
// as pretty JSON with a fixed member order:
//   name, category, description, author (each only when not empty),
//   tags (only when not empty), created, modified (only when present),
//   version, params, fields (always).
// `params` holds each parameter as its StoredValue object ({"f32": ...} with
// the float widened to 64 bits), `fields` each persisted field's HostState
// text as a JSON string. `curpre` is never written and never read back.
#include "framework/host_state.hpp"
#include "utilities/json/value.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane::preset {

struct PresetMetadata {
  std::string name;
  std::string category;
  std::string description;
  std::string author;
  std::vector<std::string> tags;
  std::optional<std::string> created;
  std::optional<std::string> modified;

  bool operator==(const PresetMetadata&) const = default;
};

struct PresetFile {
  PresetMetadata metadata;
  std::string version;
  std::map<std::string, json::Value> params;  // a StoredValue object each, in a valid file
  std::map<std::string, json::Value> fields;  // a string each, in a valid file
};

struct LoadedPreset {
  HostState state;
  PresetMetadata metadata;
};

// Sets `created` when absent and always `modified`, then writes the file
// (through a temporary file in the same folder, so a failed save never
// leaves a shortened preset behind). The folder must exist.
Status write_preset_file(const std::filesystem::path& path, const HostState& state,
                         const PresetMetadata& metadata);

// Reads a preset file. An empty `name` becomes the file's stem. Old files
// that name a legacy sample folder (`bufdir`) but carry no pool get an empty
// pool text, so activation seeds the pool from that folder.
Result<LoadedPreset> load_preset_file(const std::filesystem::path& path);

Result<PresetFile> host_state_to_preset(const HostState& state, const PresetMetadata& metadata);
// Every parameter must be a StoredValue and every field a string; errors
// are the reader's words without a position.
Result<HostState> preset_to_host_state(const PresetFile& file);

// The file text, and the typed reading of it (errors with line and column).
std::string render_preset_text(const PresetFile& file);
Result<PresetFile> parse_preset_text(std::string_view text);

// The file stem when there is one and it is valid UTF-8, else "Untitled".
std::string preset_name_from_path(const std::filesystem::path& path);
// The same for a path held as text: read as UTF-8 (never through Windows'
// ANSI code page); a text that is not UTF-8 names no preset.
std::string preset_name_from_path_text(std::string_view text);

}  // namespace morvane::preset
