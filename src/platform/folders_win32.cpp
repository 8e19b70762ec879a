/*
 * Finds the per-user Windows folders through known folders and the user's temp path. Private
 * folders are made inside that temp path, and unique folders get random hex suffixes.
 */
#include "platform/folders.hpp"

#include "platform/known_folder.hpp"
#include "platform/random_source.hpp"
#include "platform/user_home.hpp"
#include "platform/file_calls_win32.hpp"
#include "platform/windows_text.hpp"

#include <cstdio>
#include <system_error>

namespace morvane::platform {
namespace fs = std::filesystem;

namespace {

// The user's own temp folder (%TMP% / %TEMP%, else the profile's).
fs::path user_temp_folder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  // GetTempPathW returns the length without the terminator, or the size it needs when the buffer
  // is too small. A length above MAX_PATH + 1 therefore means the text did not fit.
  const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
  if (length > 0 && length <= MAX_PATH + 1) return fs::path(std::wstring(buffer, length));
  std::error_code ec;
  // This fallback uses an error_code, so it does not throw; on failure the path may be empty.
  return fs::temp_directory_path(ec);
}

// Takes the first six seed bytes and writes each as two lower-case hex digits. For example, bytes
// 0a ff 00 01 02 03 give "0aff00010203", which is twelve characters.
std::string random_suffix() {
  const SeedBytes bytes = system_random_seed();
  std::string suffix;
  char hex[3];
  for (std::size_t i = 0; i < 6; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    suffix += hex;
  }
  return suffix;
}

}  // namespace

std::optional<fs::path> documents_folder() {
  // Gives nothing without a home folder, even though the Documents known folder does not come from
  // it.
  if (!home_folder()) return std::nullopt;
  return known_folder(FOLDERID_Documents);
}

std::optional<fs::path> config_base_folder() {
  // The roaming folder is returned only when the local application-data folder also resolves.
  if (!known_folder(FOLDERID_LocalAppData)) return std::nullopt;
  return known_folder(FOLDERID_RoamingAppData);
}

fs::path per_user_temp_folder_path() { return user_temp_folder() / "morvane"; }

std::optional<fs::path> private_temp_folder() {
  // The user's temp folder is inside the profile, which only that user (and
  // the administrators) may enter.
  const fs::path folder = per_user_temp_folder_path();
  // A folder that already exists is accepted. The check that follows still makes sure it is a real
  // directory.
  if (CreateDirectoryW(system_path(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link at that name is refused rather than
    // followed.
    if (fs::is_directory(fs::symlink_status(folder, ec))) return folder;
  }
  return std::nullopt;
}

Result<fs::path> create_unique_folder(const fs::path& parent, const std::string& prefix) {
  // Only a name collision leads to another try. After 16 collisions in a row, the call fails with
  // the already-exists text.
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path folder;
    try {
      folder = parent / fs::path(wide_from_utf8(prefix + random_suffix()));
    } catch (const std::system_error& e) {
      // wide_from_utf8 can throw when the prefix is not valid UTF-8.
      return failure(e.what());
    }
    if (CreateDirectoryW(system_path(folder).c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return failure(windows_error_text(GetLastError()));
  }
  return failure(windows_error_text(ERROR_ALREADY_EXISTS));
}

}  // namespace morvane::platform
