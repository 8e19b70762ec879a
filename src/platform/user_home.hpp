#pragma once
// The user's home folder. Linux: $HOME when it is an absolute path, else the
// password database's entry for the real user id. Windows: the user's
// profile folder.
#include <filesystem>
#include <optional>

namespace morvane::platform {

std::optional<std::filesystem::path> home_folder();

}  // namespace morvane::platform
