/*
 * Adapts user paths to Windows' wide file calls. system_path resolves a path with GetFullPathNameW
 * and passes it through long_path_form only when that full form reaches kLongPathFrom. move_file
 * converts both of its paths the same way, then retries MoveFileExW on transient sharing errors
 * until a one-second budget runs out.
 */
#include "platform/file_calls_win32.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

namespace morvane::platform {
namespace {

constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

constexpr auto kRetryBudget = std::chrono::milliseconds(1000);
constexpr DWORD kFirstPauseMs = 10;
constexpr DWORD kLongestPauseMs = 200;

bool already_prefixed(std::wstring_view path) {
  return path.starts_with(kLocalPrefix) || path.starts_with(kDevicePrefix) || path.starts_with(L"\\??\\");
}

std::wstring full_path(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The first call returns the size needed, including the terminator; the second returns the
  // length without it, so length < size means the path fit. If the path grew in between, one more
  // try uses the new size. A second miss gives an empty string.
  for (int attempt = 0; attempt < 2 && size > 0; ++attempt) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    if (length > 0 && length < size) return std::wstring(buffer.data(), length);
    size = length;  // the path (the current folder) changed in between
  }
  return {};
}

}  // namespace

std::wstring long_path_form(std::wstring_view full) {
  if (full.size() < kLongPathFrom || already_prefixed(full)) return std::wstring(full);
  // A UNC path such as "\\server\share\x" becomes "\\?\UNC\server\share\x", dropping its two
  // leading backslashes.
  if (full.starts_with(L"\\\\")) return std::wstring(kUncPrefix) + std::wstring(full.substr(2));
  return std::wstring(kLocalPrefix) + std::wstring(full);
}

std::wstring system_path(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  if (given.empty() || already_prefixed(given)) return given;
  const std::wstring full = full_path(given);
  // A short full path, or an empty one when resolution failed, leaves the given path as it was.
  if (full.size() < kLongPathFrom) return given;
  return long_path_form(full);
}

bool is_transient_sharing_error(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

DWORD move_file(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags) {
  const std::wstring source = system_path(from);
  const std::wstring target = system_path(to);
  const auto give_up_at = std::chrono::steady_clock::now() + kRetryBudget;
  DWORD pause = kFirstPauseMs;
  for (;;) {
    if (MoveFileExW(source.c_str(), target.c_str(), flags)) return 0;
    const DWORD error = GetLastError();
    if (!is_transient_sharing_error(error) || std::chrono::steady_clock::now() >= give_up_at) return error;
    Sleep(pause);
    // The pauses double from 10 ms up to 200 ms (10, 20, 40, 80, 160, 200, 200, and so on) until a
    // second has passed since the first try.
    pause = std::min(pause * 2, kLongestPauseMs);
  }
}

}  // namespace morvane::platform
