/*
 * Edits and inspects a Pool the caller holds. Paths come in as filesystem paths and are stored as
 * text through path_text; they go back out through path_from_utf8. Existence checks ask the
 * filesystem on every call and count any error as a missing file.
 */
#include "utilities/file_pool/pool_operations.hpp"

#include "platform/utf8_path.hpp"
#include "utilities/audio_loading/audio_files.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

#include <algorithm>

namespace morvane {
namespace fs = std::filesystem;

namespace {

bool names_regular_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

Pool seed_pool_from_folder(const fs::path& folder) {
  auto files = list_audio_files(folder);
  if (!files) {
    MV_LOG_ERROR("morvane::utilities::file_pool", "Failed to seed file pool from folder: {}", files.error());
    return {};
  }
  return pool_entries_from_paths(files.value());
}

std::vector<fs::path> enabled_pool_paths(const Pool& pool) {
  std::vector<fs::path> paths;
  for (const auto& entry : pool)
    if (entry.on) paths.push_back(platform::path_from_utf8(entry.path));
  return paths;
}

Pool pool_entries_from_paths(const std::vector<fs::path>& paths) {
  Pool pool;
  pool.reserve(paths.size());
  for (const auto& path : paths) pool.push_back({path_text(path), true});
  return pool;
}

std::size_t add_pool_paths(Pool& pool, const std::vector<fs::path>& paths) {
  std::size_t added = 0;
  for (const auto& path : paths) {
    std::string text = path_text(path);
    // Duplicates are matched by exact text, so two spellings of one file are both added. A path
    // repeated within `paths` is added once, since its first copy is already in the pool.
    bool present = std::any_of(pool.begin(), pool.end(), [&](const PoolEntry& e) { return e.path == text; });
    if (present) continue;
    pool.push_back({std::move(text), true});
    ++added;
  }
  return added;
}

void move_pool_entry(Pool& pool, std::size_t from, std::size_t to) {
  if (from >= pool.size() || to > pool.size()) return;
  // `to` is the gap before index `to`. In [A,B,C,D], moving 0 to 3 gives target 2 because erasing
  // A shifts the later entries down, which yields [B,C,A,D]. A `to` equal to from or from+1
  // changes nothing.
  std::size_t target = from < to ? to - 1 : to;
  if (target == from) return;
  PoolEntry entry = std::move(pool[from]);
  pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(from));
  pool.insert(pool.begin() + static_cast<std::ptrdiff_t>(target), std::move(entry));
}

void set_pool_entry_path(Pool& pool, std::size_t index, const fs::path& path) {
  if (index < pool.size()) pool[index].path = path_text(path);
}

std::size_t relocate_missing_files(Pool& pool, const fs::path& folder) {
  std::size_t relocated = 0;
  for (auto& entry : pool) {
    if (pool_entry_exists(entry)) continue;
    // The candidate is the entry's last named component inside `folder`, so a/b/song.wav is looked
    // for as folder/song.wav. Only a regular file there counts.
    fs::path candidate = folder / platform::path_from_utf8(file_display_name(entry.path));
    if (!names_regular_file(candidate)) continue;
    entry.path = path_text(candidate);
    ++relocated;
  }
  return relocated;
}

bool pool_entry_exists(const PoolEntry& entry) { return names_regular_file(platform::path_from_utf8(entry.path)); }

bool pool_has_missing_file(const Pool& pool) {
  return std::any_of(pool.begin(), pool.end(), [](const PoolEntry& e) { return !pool_entry_exists(e); });
}

std::string file_display_name(const std::string& path) {
  // The last named component ("a/b/" and "a/b/." name b); a root or a path
  // ending in ".." has none.
  fs::path last;
  for (const auto& part : platform::path_from_utf8(path).relative_path())
    if (!part.empty() && part != ".") last = part;
  // "/" and "x/.." come back as given, while "a/b/." gives "b".
  if (last.empty() || last == "..") return path;
  return path_text(last);
}

bool pool_entries_equal(const Pool& a, const Pool& b) { return a == b; }

}  // namespace morvane
