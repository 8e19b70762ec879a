#pragma once
// The list operations of the file pool. All of them work on a pool the
// caller owns and never fail; out-of-range indices change nothing.
#include "utilities/file_pool/pool_entry.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace morvane {

// One entry per audio file found directly in the folder, sorted by path, all
// on; an empty pool (with an error log) when the folder cannot be listed.
Pool seed_pool_from_folder(const std::filesystem::path& folder);

std::vector<std::filesystem::path> enabled_pool_paths(const Pool& pool);
Pool pool_entries_from_paths(const std::vector<std::filesystem::path>& paths);

// Appends the paths not already in the pool (byte-equal text); gives how many.
std::size_t add_pool_paths(Pool& pool, const std::vector<std::filesystem::path>& paths);

// `to` is a gap index from 0 to the pool's length.
void move_pool_entry(Pool& pool, std::size_t from, std::size_t to);
void set_pool_entry_path(Pool& pool, std::size_t index, const std::filesystem::path& path);

// Points entries whose file is missing at a file of the same name directly
// in `folder`; gives how many were relocated.
std::size_t relocate_missing_files(Pool& pool, const std::filesystem::path& folder);

bool pool_entry_exists(const PoolEntry& entry);
bool pool_has_missing_file(const Pool& pool);
std::string file_display_name(const std::string& path);
bool pool_entries_equal(const Pool& a, const Pool& b);

}  // namespace morvane
