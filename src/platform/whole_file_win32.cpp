/*
 * Reads a whole file on Windows. The attributes refuse a folder before anything is opened.
 * CreateFileW then opens the file with every sharing flag, so others can still write, rename or
 * delete it. GetFileType and GetFileSizeEx check what was opened, and read_bounded reads through
 * ReadFile. Errors meaning the path names nothing give an empty optional; others carry the
 * system's text, and FileHandle closes the handle on every return.
 */
#include "platform/whole_file.hpp"

#include "platform/bounded_read.hpp"
#include "platform/file_calls_win32.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

#include <algorithm>

namespace morvane::platform {
namespace {

struct FileHandle {
  HANDLE h;
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

bool names_nothing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_DIRECTORY;
}

Result<std::size_t> read_some(HANDLE file, char* buffer, std::size_t size) {
  // ReadFile takes a DWORD count, so each call asks for at most 1 GiB; a larger buffer is filled
  // over several calls by read_bounded's loop.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  DWORD got = 0;
  if (!ReadFile(file, buffer, want, &got, nullptr)) return failure(windows_error_text(GetLastError()));
  // Success with zero bytes read marks the end of the file on this synchronous handle.
  return static_cast<std::size_t>(got);
}

}  // namespace

Result<std::optional<std::string>> read_whole_file_if_present(const std::filesystem::path& path,
                                                              std::uint64_t limit) {
  // Checked before opening: a folder or a device is refused without touching it.
  const std::wstring name = system_path(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (names_nothing(error)) return std::optional<std::string>();
    return failure(windows_error_text(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failure(not_regular_file_text());
  FileHandle file{CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (names_nothing(error)) return std::optional<std::string>();
    return failure(windows_error_text(error));
  }
  // Checked again on what was opened: a pipe or a console is no file.
  if (GetFileType(file.h) != FILE_TYPE_DISK) return failure(not_regular_file_text());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.h, &size)) return failure(windows_error_text(GetLastError()));
  // Checked before any read, so a file already over the limit fails without any of its bytes being
  // read.
  if (static_cast<std::uint64_t>(size.QuadPart) > limit) return failure(larger_than_text(limit));
  HANDLE handle = file.h;
  auto bytes = read_bounded([handle](char* buffer, std::size_t size) { return read_some(handle, buffer, size); },
                            static_cast<std::uint64_t>(size.QuadPart), limit);
  if (!bytes) return failure(bytes.error());
  return std::optional<std::string>(std::move(bytes).value());
}

}  // namespace morvane::platform
