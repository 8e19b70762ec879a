#pragma once
// The reading loop of platform::read_whole_file, shared by its per-system
// implementations: each supplies one read call on the opened file.
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace morvane::platform {

// Reads up to `size` bytes into `buffer`: how many were read, 0 at the end.
using ReadSome = std::function<Result<std::size_t>(char* buffer, std::size_t size)>;

// Reads to the end or to one byte past the limit, whichever comes first;
// more than `limit` bytes fails as too large (the file grew while read).
Result<std::string> read_bounded(const ReadSome& read_some, std::uint64_t size_hint, std::uint64_t limit);

}  // namespace morvane::platform
