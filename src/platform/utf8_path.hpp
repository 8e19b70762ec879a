#pragma once
// Paths travel as UTF-8 in our code. These conversions never go through a
// locale or an ANSI code page (on Linux they keep the bytes as they are).
#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::platform {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace morvane::platform
