#pragma once
// Where the plug-in keeps its per-user files: Brenvolt/config/morvane in the
// user's configuration folder.
#include <filesystem>
#include <optional>

namespace morvane {

// Brenvolt/config/morvane under the per-user configuration base; none when
// that base is unknown.
std::optional<std::filesystem::path> product_config_folder();

// The configuration folder, created when missing. Without a per-user base it
// is "morvane" in our private temporary folder. A folder that cannot be made
// is logged every time and shown in a support dialog once per process.
std::filesystem::path config_dir();

std::filesystem::path config_file_path();

}  // namespace morvane
