#pragma once
// The per-user folders of the operating system.
#include <filesystem>
#include <optional>

namespace morvane::platform {

// The user's documents folder (XDG user dirs, else ~/Documents); none when no
// home can be found.
std::optional<std::filesystem::path> documents_folder();

// The per-user configuration base ($XDG_CONFIG_HOME, else ~/.config); none
// when no home can be found.
std::optional<std::filesystem::path> config_base_folder();

// A per-user private temporary folder ($XDG_RUNTIME_DIR, or the temp folder
// with the user id in its name), created with mode 0700. Never a predictable
// shared name that another user could have made first.
std::optional<std::filesystem::path> private_temp_folder();

}  // namespace morvane::platform
