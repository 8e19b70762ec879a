#pragma once
// Windows only: user paths at the system's wide file calls. A path past the
// system's old length limit (MAX_PATH, which hosts without the long-path
// opt-in still have) is handed over in its "\\?\" form; replacing renames
// are retried while another program holds the file for a moment.
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::platform {

// Full paths from this length on get the "\\?\" form: CreateDirectoryW's
// limit (MAX_PATH - 12) is the lowest of the calls we make.
inline constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

// `path` as the wide calls take it: unchanged while its full form is short
// (so short paths behave as they always did), else that full form,
// normalized by GetFullPathNameW, with the "\\?\" or "\\?\UNC\" prefix.
std::wstring system_path(const std::filesystem::path& path);

// The prefixed form of a full path (as GetFullPathNameW gives it) from
// kLongPathFrom on; shorter ones, and ones already prefixed, unchanged.
std::wstring long_path_form(std::wstring_view full);

// MoveFileExW on user paths. A scanner, indexer or sync client opens a file
// for a few milliseconds without letting it be replaced: sharing, lock and
// access failures are retried with growing pauses for about a second
// before the last one is returned. 0 on success, else the error code;
// nothing is touched by a failed attempt.
DWORD move_file(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags);

// A failure the file's holder may end soon.
bool is_transient_sharing_error(DWORD error);

}  // namespace morvane::platform
