#pragma once
// Appends bytes to the end of a file, creating it when missing, without
// blocking on a FIFO or device in its place (Linux: mode
// 0644 before the umask).
#include "base/result.hpp"

#include <filesystem>
#include <string_view>

namespace morvane::platform {

Status append_to_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace morvane::platform
