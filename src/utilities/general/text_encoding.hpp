#pragma once
// UTF-8 checks and the lossy conversion of platform paths into text: bytes
// that are not valid UTF-8 become U+FFFD.
#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

bool is_valid_utf8(std::string_view bytes);
std::string lossy_utf8(std::string_view bytes);
std::string path_text(const std::filesystem::path& path);

}  // namespace morvane
