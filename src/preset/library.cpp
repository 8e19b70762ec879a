/*
 * Finds the preset folder and creates it when missing, lists the loadable ".mvp" files of a folder
 * sorted by a lower-cased file name key, and steps through such a list with wrap-around. The
 * listing and is_preset_file apply the same two checks, on the extension and on the entry's kind
 * and size. Every call reads the disk again.
 */
#include "preset/library.hpp"

#include "platform/utf8_path.hpp"
#include "preset/file_presence.hpp"
#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "utilities/configuration/config_folder.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"
#include "utilities/text/ascii_case.hpp"

#include <algorithm>

namespace morvane::preset {
namespace fs = std::filesystem;
namespace {
constexpr const char* kLog = "morvane::preset::library";
}

// Without a documents folder the config folder is used instead, and a warning is logged.
fs::path preset_folder_for(const std::optional<fs::path>& documents, const std::function<fs::path()>& config_folder) {
  fs::path folder;
  if (documents) {
    folder = *documents / "Brenvolt" / "Morvane" / "Presets";
  } else {
    MV_LOG_WARN(kLog, "Could not locate a home directory for presets; using the config folder");
    folder = config_folder() / "presets";
  }
  // Anything already at the path, even a dangling link, stops the create; a failed create is only
  // logged and the path is still returned.
  if (!something_at(folder)) {
    std::error_code create_ec;
    fs::create_directories(folder, create_ec);
    if (create_ec) MV_LOG_WARN(kLog, "Could not create preset directory: {}", platform::os_error_text(create_ec.value()));
  }
  return folder;
}

namespace {

bool has_preset_extension(const fs::path& path) {
  if (!path.has_extension()) return false;
  // The extension includes its dot, which substr(1) removes.
  std::string ext = platform::utf8_of(path.extension()).substr(1);
  return is_valid_utf8(ext) && text::equals_ignoring_ascii_case(ext, "mvp");
}

// The kind as the listing reports it (only links are looked up again), and
// a size a preset can have: a larger file could never be loaded.
bool is_loadable_entry(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return false;
  const auto size = entry.file_size(ec);
  return !ec && size <= kPresetFileLimit;
}

}  // namespace

bool is_preset_file(const fs::path& path) {
  std::error_code ec;
  return has_preset_extension(path) && is_loadable_entry(fs::directory_entry(path, ec));
}

std::vector<fs::path> list_preset_files(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    MV_LOG_WARN(kLog, "Could not read preset directory {}: {}", path_text(folder),
                platform::os_error_text(ec.value()));
    return found;
  }
  // Runs every frame while the preset list is open: each key is made once.
  std::vector<std::pair<std::string, fs::path>> keyed;
  // An error while advancing ends the listing with the entries found so far.
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (has_preset_extension(it->path()) && is_loadable_entry(*it)) keyed.emplace_back(file_name_sort_key(it->path()), it->path());
  }
  // Stable, so names with equal keys (e.g. differing only in letter case) keep the directory's
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  found.reserve(keyed.size());
  for (auto& entry : keyed) found.push_back(std::move(entry.second));
  return found;
}

std::optional<fs::path> neighbour_preset(const std::vector<fs::path>& list, const std::optional<fs::path>& current,
                                         int step) {
  if (list.empty()) return std::nullopt;
  auto fallback = step >= 0 ? list.front() : list.back();
  if (!current) return fallback;
  // path equality compares component by component.
  auto found = std::find(list.begin(), list.end(), *current);
  if (found == list.end()) return fallback;
  auto size = static_cast<long long>(list.size());
  // The C++ remainder can be negative, so size is added and the remainder taken again; e.g. size
  // 5, index 0, step -1 gives (-1 + 5) % 5 = 4, the last entry.
  long long index = ((found - list.begin() + step) % size + size) % size;
  return list[static_cast<std::size_t>(index)];
}

fs::path preset_browse_folder(const std::optional<fs::path>& current) {
  // A bare file name has the empty path as its folder; a root has none.
  if (current && current->has_relative_path()) return current->parent_path();
  return preset_folder();
}

fs::path preset_folder() { return preset_folder_for(platform::documents_folder(), config_dir); }

}  // namespace morvane::preset
