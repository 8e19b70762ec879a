/*
 * Converts between a HostState and the typed PresetFile, and saves and loads preset files. Saving
 * stamps the times, converts, renders the text and writes it atomically; loading reads at most
 * kPresetFileLimit bytes, parses, converts and then migrates legacy fields. The current-preset
 * field is dropped in both directions.
 */
#include "preset/metadata.hpp"

#include "platform/atomic_file.hpp"
#include "platform/whole_file.hpp"
#include "platform/utf8_path.hpp"
#include "preset/stored_value_json.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/general/timestamp.hpp"
#include "utilities/json/reader.hpp"
#include "utilities/json/writer.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane::preset {
namespace {

constexpr const char* kCurrentPresetKey = "curpre";

// Old presets named a sample folder and had no pool; an empty pool text makes
// activation seed the pool from that folder instead of keeping the current one.
void migrate_legacy_folder(HostState& state) {
  // Runs only when there is no pool yet, and bufdir holds one JSON string with nothing after it
  // and not blank.
  if (state.fields.count("flpool")) return;
  auto bufdir = state.fields.find("bufdir");
  if (bufdir == state.fields.end()) return;
  json::Reader r(bufdir->second);
  auto folder = r.read_string();
  if (!folder || !r.finish() || text::is_blank(folder.value())) return;
  state.fields.emplace("flpool", "\"\"");
}

}  // namespace

Result<PresetFile> host_state_to_preset(const HostState& state, const PresetMetadata& metadata) {
  PresetFile file;
  file.metadata = metadata;
  file.version = state.version;
  for (const auto& [id, value] : state.params) file.params.emplace(id, stored_value_to_json(value));
  for (const auto& [key, text] : state.fields) {
    // The current-preset field is skipped, so a saved preset never carries it.
    if (key != kCurrentPresetKey) file.fields.emplace(key, json::Value(text));
  }
  return file;
}

Result<HostState> preset_to_host_state(const PresetFile& file) {
  HostState state;
  state.version = file.version;
  // Members are checked in key order: fields, then params.
  for (const auto& [key, value] : file.fields) {
    if (key == kCurrentPresetKey) continue;
    const std::string* text = value.as_string();
    // The first field that is not a string fails the whole conversion; nothing partial is
    // returned.
    if (!text) return failure(json::invalid_type_text(value, "a string"));
    state.fields.emplace(key, *text);
  }
  for (const auto& [id, value] : file.params) {
    MV_TRY_ASSIGN(auto stored, stored_value_from_json(value));
    state.params.emplace(id, std::move(stored));
  }
  return state;
}

Status write_preset_file(const std::filesystem::path& path, const HostState& state,
                         const PresetMetadata& metadata) {
  // One reading of the clock: a new preset's created and modified are equal
  // even when the save straddles a second.
  const std::string now = utc_timestamp();
  PresetMetadata stamped = metadata;
  // An existing created stamp is kept; modified is always the new time.
  if (!stamped.created) stamped.created = now;
  stamped.modified = now;
  MV_TRY_ASSIGN(auto file, host_state_to_preset(state, stamped));
  return platform::write_file_atomically(path, render_preset_text(file));
}

Result<LoadedPreset> load_preset_file(const std::filesystem::path& path) {
  MV_TRY_ASSIGN(auto bytes, platform::read_whole_file(path, kPresetFileLimit));
  MV_TRY_ASSIGN(auto file, parse_preset_text(bytes));
  LoadedPreset loaded;
  loaded.metadata = file.metadata;
  // Named before conversion, so a missing name is filled even when the file has one.
  if (loaded.metadata.name.empty()) loaded.metadata.name = preset_name_from_path(path);
  MV_TRY_ASSIGN(loaded.state, preset_to_host_state(file));
  // After conversion, so the migration sees the fields exactly as loaded.
  migrate_legacy_folder(loaded.state);
  return loaded;
}

std::string preset_name_from_path(const std::filesystem::path& path) {
  // "." and ".." are file names but name no preset.
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") return "Untitled";
  std::string stem = platform::utf8_of(path.stem());
  if (stem.empty() || !is_valid_utf8(stem)) return "Untitled";
  return stem;
}

std::string preset_name_from_path_text(std::string_view text) {
  // An invalid text becomes an empty path, which gives "Untitled".
  if (!is_valid_utf8(text)) return preset_name_from_path({});
  return preset_name_from_path(platform::path_from_utf8(text));
}

}  // namespace morvane::preset
