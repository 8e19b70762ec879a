#pragma once
// The preset folder (documents/Brenvolt/Morvane/Presets), the listing of its
// ".mvp" files in the order the editor shows them, stepping to the previous
// or next preset, and the folder the preset dialogs open in. Nothing is
// cached: every call looks at the disk again.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane::preset {

// Always a path; the folder is created when missing (failures are logged).
std::filesystem::path preset_folder();
// The same rule for a given documents folder; without one, the `presets`
// folder inside what `config_folder` gives.
std::filesystem::path preset_folder_for(const std::optional<std::filesystem::path>& documents,
                                        const std::function<std::filesystem::path()>& config_folder);

// The preset files (as is_preset_file) of a folder sorted by
// compare_file_names (stable); empty when the folder cannot be read.
std::vector<std::filesystem::path> list_preset_files(const std::filesystem::path& folder);

// A regular file (links followed) whose extension is "mvp" in any ASCII case
// and whose size a preset can have (kPresetFileLimit at most).
bool is_preset_file(const std::filesystem::path& path);

// Orders by the file name, lower-cased by the Unicode mapping, byte by byte
// in UTF-8 (so a10 comes before a2).
bool compare_file_names(const std::filesystem::path& a, const std::filesystem::path& b);
// The key compare_file_names orders by.
std::string file_name_sort_key(const std::filesystem::path& path);

// The entry `step` places after `current` in the list, wrapping at both
// ends; without a current entry (or one not in the list) the first entry for
// step >= 0 and the last for step < 0; none for an empty list.
std::optional<std::filesystem::path> neighbour_preset(const std::vector<std::filesystem::path>& list,
                                                      const std::optional<std::filesystem::path>& current,
                                                      int step);

// The current preset's folder, or preset_folder() without a current preset.
std::filesystem::path preset_browse_folder(const std::optional<std::filesystem::path>& current);

}  // namespace morvane::preset
