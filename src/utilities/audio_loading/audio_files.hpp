#pragma once
// Which files the pool takes: six extensions, compared in lower case.
#include "base/result.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

inline constexpr std::array<std::string_view, 6> SUPPORTED_AUDIO_EXTENSIONS = {"wav", "aif", "aiff",
                                                                             "flac", "m4a", "mp3"};

// The path's extension without the dot, lower-cased; empty when it has none.
std::string lower_case_extension(const std::filesystem::path& path);

// The entry's path when its name carries a supported extension (its type is
// not looked at); none for ".DS_Store" and everything else.
std::optional<std::filesystem::path> is_audio_file(const std::filesystem::directory_entry& entry);

// The folder's audio files (not recursive), sorted by path; or the error of
// reading the folder.
Result<std::vector<std::filesystem::path>> list_audio_files(const std::filesystem::path& folder);

}  // namespace morvane
