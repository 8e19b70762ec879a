/*
 * Saves a pool as pretty JSON by replacing the file atomically, and loads it with a size-capped
 * text read. Both pass every error through unchanged, and loading accepts both element forms that
 * read_pool_json takes.
 */
#include "utilities/file_pool/pool_files.hpp"

#include "platform/atomic_file.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_file.hpp"

namespace morvane {

Status save_pool_file(const Pool& pool, const std::filesystem::path& path) {
  auto text = pool_to_pretty_json(pool);
  if (!text) return failure(text.error());
  return platform::write_file_atomically(path, text.value());
}

Result<Pool> load_pool_file(const std::filesystem::path& path) {
  auto text = read_text_file(path, kPoolFileLimit);
  if (!text) return failure(text.error());
  return read_pool_json(text.value());
}

}  // namespace morvane
