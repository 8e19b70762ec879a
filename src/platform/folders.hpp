#pragma once
// The per-user folders of the operating system.
#include "base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace morvane::platform {

// The user's documents folder (Linux: XDG user dirs, else ~/Documents;
// Windows: the Documents known folder); none when no home can be found.
std::optional<std::filesystem::path> documents_folder();

// The per-user configuration base (Linux: $XDG_CONFIG_HOME, else ~/.config;
// Windows: the roaming application-data known folder, given only while the
// local one is known too); none when it cannot be determined.
std::optional<std::filesystem::path> config_base_folder();

// A per-user private temporary folder (Linux: $XDG_RUNTIME_DIR, or the temp
// folder with the user id in its name, created with mode 0700; Windows: a
// folder in the user's own temp folder). Never a predictable shared name
// that another user could have made first.
std::optional<std::filesystem::path> private_temp_folder();

// Where private_temp_folder would be, unchecked: the last resort of the
// callers that must name some folder.
std::filesystem::path per_user_temp_folder_path();

// A new folder with an unguessable name starting with `prefix` in `parent`.
Result<std::filesystem::path> create_unique_folder(const std::filesystem::path& parent, const std::string& prefix);

}  // namespace morvane::platform
