#pragma once
// The user's home folder: $HOME when it is an absolute path, else the
// password database's entry for the real user id.
#include <filesystem>
#include <optional>

namespace morvane::platform {

std::optional<std::filesystem::path> home_folder();

}  // namespace morvane::platform
