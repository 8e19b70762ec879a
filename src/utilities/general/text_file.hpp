#pragma once
// Reading a whole file as UTF-8 text, bounded as platform::read_whole_file
// bounds it (the limits per kind of file are in file_limits.hpp).
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace morvane {

// The file's text; fails as platform::read_whole_file does, and with
// "stream did not contain valid UTF-8" when the bytes are not UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path, std::uint64_t limit);

// The error of text that is not UTF-8.
inline constexpr const char* kNotUtf8Text = "stream did not contain valid UTF-8";

}  // namespace morvane
