#include "platform/folders.hpp"

#include "platform/os_error.hpp"
#include "platform/user_home.hpp"
#include "platform/whole_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <mutex>
#include <string>

namespace morvane::platform {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// user-dirs.dirs holds a dozen short lines.
constexpr std::uint64_t kUserDirsFileLimit = 1 << 20;

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a quoted text that is
// either "$HOME/..." or an absolute path.
std::optional<fs::path> documents_from_user_dirs(const fs::path& file, const fs::path& home) {
  auto text = read_whole_file(file, kUserDirsFileLimit);
  if (!text) return std::nullopt;
  std::istringstream in(text.value());
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    auto close = value.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    value = value.substr(1, close - 1);
    if (value.rfind("$HOME", 0) == 0) {
      std::string rest = value.substr(5);
      if (rest.empty()) return home;
      if (rest.front() != '/') return std::nullopt;
      return home / rest.substr(1);
    }
    if (!value.empty() && value.front() == '/') return fs::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

// A folder that only we can enter: a real directory (not a link), owned by
// us, with no rights for group or others.
bool is_private_folder(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Creates (or takes over our own) folder at `path` with mode 0700; refuses a
// folder that someone else made.
bool make_private_folder(const fs::path& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

fs::path shared_temp_folder() {
  if (auto tmp = absolute_env("TMPDIR")) return *tmp;
  return "/tmp";
}

}  // namespace

fs::path per_user_temp_folder_path() { return fs::temp_directory_path() / ("morvane-" + std::to_string(geteuid())); }

Result<fs::path> create_unique_folder(const fs::path& parent, const std::string& prefix) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return failure(os_error_text(errno));
  return fs::path(pattern);
}

std::optional<fs::path> config_base_folder() {
  if (auto xdg = absolute_env("XDG_CONFIG_HOME")) return xdg;
  if (auto home = home_folder()) return *home / ".config";
  return std::nullopt;
}

std::optional<fs::path> documents_folder() {
  auto home = home_folder();
  if (!home) return std::nullopt;
  if (auto base = config_base_folder()) {
    if (auto documents = documents_from_user_dirs(*base / "user-dirs.dirs", *home)) return documents;
  }
  return *home / "Documents";
}

std::optional<fs::path> private_temp_folder() {
  if (auto runtime = absolute_env("XDG_RUNTIME_DIR"); runtime && is_private_folder(*runtime)) return runtime;
  const fs::path temp = shared_temp_folder();
  const fs::path per_user = temp / ("morvane-" + std::to_string(geteuid()));
  if (make_private_folder(per_user)) return per_user;
  // Someone else holds that name: use a folder with an unguessable name for
  // the rest of this process instead.
  static std::mutex mutex;
  static std::optional<fs::path> random_folder;
  std::lock_guard lock(mutex);
  if (!random_folder) {
    std::string pattern = (temp / ("morvane-" + std::to_string(geteuid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) random_folder = fs::path(pattern);
  }
  return random_folder;
}

}  // namespace morvane::platform
