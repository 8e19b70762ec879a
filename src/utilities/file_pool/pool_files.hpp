#pragma once
// Pool list files (".mvpool"): the pool in its pretty JSON layout.
#include "utilities/file_pool/pool_entry.hpp"
#include "base/result.hpp"

#include <filesystem>

namespace morvane {

// Replaces the file's content whole (never leaving it half-written); adds no
// extension.
Status save_pool_file(const Pool& pool, const std::filesystem::path& path);

// The pool, or the I/O error (text that is not UTF-8 included) or the
// reader's error.
Result<Pool> load_pool_file(const std::filesystem::path& path);

}  // namespace morvane
