#pragma once
// Whether anything at all is at a path (a file, a folder, a dangling link);
// a path the system cannot look at counts as nothing.
#include <filesystem>

namespace morvane::preset {

inline bool something_at(const std::filesystem::path& path) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  return !ec && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace morvane::preset
