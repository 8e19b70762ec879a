#pragma once
// Reading a whole file as UTF-8 text.
#include "utilities/result.hpp"

#include <filesystem>
#include <string>

namespace morvane {

// The file's bytes; the I/O error otherwise.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

// As read_file_bytes, and fails with "stream did not contain valid UTF-8"
// when the bytes are not UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

}  // namespace morvane
