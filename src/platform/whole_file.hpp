#pragma once
// Reading a whole file into memory, bounded: only a regular file (links
// followed), checked before it is opened and again on what was opened, opened
// without blocking, and never more than `limit` bytes, even from a file that
// grows while it is read. A FIFO, a device, a folder or a huge file fails at
// once with a text that says why:
//   "The file is not a regular file"
//   "The file is larger than N MiB" (KiB or bytes for limits that are not
//   whole MiB)
//   or the system's error text, e.g. "Permission denied (os error 13)".
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace morvane::platform {

// The file's bytes; a path that names nothing is an error too.
Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t limit);

// As read_whole_file, but none when the path names nothing (also through a
// dangling link, or a path with a file where a folder should be).
Result<std::optional<std::string>> read_whole_file_if_present(const std::filesystem::path& path,
                                                              std::uint64_t limit);

// The texts of the two refusals, for callers that tell them apart.
std::string not_regular_file_text();
std::string larger_than_text(std::uint64_t limit);

}  // namespace morvane::platform
