#include "platform/known_folder.hpp"

#include "platform/environment.hpp"
#include "platform/utf8_path.hpp"

namespace morvane::platform {
namespace fs = std::filesystem;

namespace {

// MORVANE_USER_FOLDERS, when it names an absolute folder, stands for the
// user's profile: the per-user folders are found in it as in a profile
// (a portable set-up, and tests that must not touch the user's own files).
std::optional<fs::path> folder_in_overridden_profile(REFKNOWNFOLDERID id) {
  const auto root = environment_variable("MORVANE_USER_FOLDERS");
  if (!root || root->empty()) return std::nullopt;
  const fs::path profile = path_from_utf8(*root);
  if (!profile.is_absolute()) return std::nullopt;
  if (IsEqualGUID(id, FOLDERID_Profile)) return profile;
  if (IsEqualGUID(id, FOLDERID_Documents)) return profile / "Documents";
  if (IsEqualGUID(id, FOLDERID_RoamingAppData)) return profile / "AppData" / "Roaming";
  if (IsEqualGUID(id, FOLDERID_LocalAppData)) return profile / "AppData" / "Local";
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
  if (auto overridden = folder_in_overridden_profile(id)) return overridden;
  PWSTR raw = nullptr;
  std::optional<fs::path> folder;
  // Without KF_FLAG_CREATE: a folder that does not exist yet is still named.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw)) && raw && raw[0])
    folder = fs::path(raw);
  CoTaskMemFree(raw);
  return folder;
}

}  // namespace morvane::platform
