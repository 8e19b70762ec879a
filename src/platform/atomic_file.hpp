#pragma once
// Replacing a file's whole content without ever leaving it half-written: the
// bytes go to a temporary file in the same folder, are flushed, and the
// temporary file is renamed over the target.
#include "base/result.hpp"

#include <filesystem>
#include <string_view>

namespace morvane::platform {

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace morvane::platform
