#include "platform/known_folder.hpp"

namespace morvane::platform {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  std::optional<std::filesystem::path> folder;
  // Without KF_FLAG_CREATE: a folder that does not exist yet is still named.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw)) && raw && raw[0])
    folder = std::filesystem::path(raw);
  CoTaskMemFree(raw);
  return folder;
}

}  // namespace morvane::platform
