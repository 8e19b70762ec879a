/*
 * Writes a file on Windows so that readers see either its old content or all of the new. A
 * symlinked target is first resolved to the file it points to. The bytes go into a new sibling
 * file, which is flushed and then renamed over the target with move_file. If anything fails after
 * the sibling is created, the sibling is deleted and the target is left as it was.
 */
#include "platform/atomic_file.hpp"

#include "platform/random_source.hpp"
#include "platform/file_calls_win32.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace morvane::platform {
namespace fs = std::filesystem;

namespace {

// A link is replaced where it points, so the user's link stays in place.
fs::path resolve_link(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
  fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

// The four random bytes give an eight-hex-digit suffix, as in ".song.xml.tmp-3fa01c9e". Staying in
// the target's folder keeps the later rename on one volume.
fs::path temporary_sibling(const fs::path& target) {
  const SeedBytes bytes = system_random_seed();
  wchar_t suffix[16];
  std::swprintf(suffix, 16, L".tmp-%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = L".";
  return folder / (L"." + target.filename().native() + suffix);
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so writes go out in chunks of at most 1 GiB. A short write
    // leaves the rest for the next pass.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

Status write_file_atomically(const fs::path& target_path, std::string_view bytes) {
  const fs::path target = resolve_link(target_path);
  fs::path temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  try {
    // CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, so up to 16 random names are
    // tried. Any other error ends the loop at once. Share mode 0 keeps other openers out while the
    // file is written.
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
      temp = temporary_sibling(target);
      file = CreateFileW(system_path(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
  } catch (const std::exception& e) {
    return failure(e.what());
  }
  if (file == INVALID_HANDLE_VALUE) return failure(windows_error_text(GetLastError()));

  DWORD error = 0;
  // GetLastError is read right after the failing call, before CloseHandle can overwrite it.
  if (!write_all(file, bytes) || !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  // Write-through: the rename is on the disk when the call returns. A
  // target held for a moment by another program is waited for.
  if (error == 0) error = move_file(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (error != 0) {
    DeleteFileW(system_path(temp).c_str());
    return failure(windows_error_text(error));
  }
  return success();
}

}  // namespace morvane::platform
