#pragma once
// Windows only: one of the system's known folders (SHGetKnownFolderPath);
// none when the system cannot name it.
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace morvane::platform {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id);

}  // namespace morvane::platform
