#pragma once
// The pool's two JSON writings (compact for the host state, pretty for pool
// list files) and its reader, which takes for every element either the
// object {"path": ..., "on": ...} or the array [path] / [path, on].
#include "utilities/file_pool/pool_entry.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace morvane {

// Compact text; "[]" (with an error log) when it cannot be written.
std::string pool_to_json(const Pool& pool);

// The pretty layout of pool list files, or the writer's error.
Result<std::string> pool_to_pretty_json(const Pool& pool);

// The pool, or the reader's error text.
Result<Pool> read_pool_json(std::string_view text);

// The pool, or an empty one on any error (silently).
Pool pool_from_json(std::string_view text);

}  // namespace morvane
