/*
 * Holds the shared part of whole-file reading: a loop that fills a doubling buffer through a
 * callback up to a limit, the two refusal texts, and read_whole_file, which reports a missing file
 * as ENOENT. Each platform file checks and opens the file, then hands read_bounded its reader and
 * the size it saw.
 */
#include "platform/whole_file.hpp"

#include "platform/bounded_read.hpp"
#include "platform/os_error.hpp"

#include <algorithm>
#include <cerrno>

namespace morvane::platform {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
// The first read's buffer when the file claims to be empty (a file that
// grows, or one of the kernel's files that report no size).
constexpr std::size_t kFirstChunk = 64 * 1024;

}  // namespace

Result<std::string> read_bounded(const ReadSome& read_some, std::uint64_t size_hint, std::uint64_t limit) {
  std::string bytes;
  // One byte past the limit fits in the buffer, so a file longer than the limit is noticed instead
  // of being cut short.
  const std::uint64_t most = std::min<std::uint64_t>(limit, bytes.max_size() - 1) + 1;
  // With a hint of 100 the buffer starts at 101, so a 100-byte file ends on a zero read with no
  // resize.
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_hint > 0 ? size_hint + 1 : kFirstChunk, most)));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= most) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{bytes.size()} * 2, most)));
    }
    auto n = read_some(bytes.data() + filled, bytes.size() - filled);
    if (!n) return failure(n.error());
    if (n.value() == 0) break;
    filled += n.value();
  }
  if (filled > limit) return failure(larger_than_text(limit));  // it grew while it was read
  bytes.resize(filled);
  return bytes;
}

std::string not_regular_file_text() { return "The file is not a regular file"; }

std::string larger_than_text(std::uint64_t limit) {
  std::string size = limit % kMiB == 0   ? std::to_string(limit / kMiB) + " MiB"
                     : limit % kKiB == 0 ? std::to_string(limit / kKiB) + " KiB"
                                         : std::to_string(limit) + " bytes";
  return "The file is larger than " + size;
}

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t limit) {
  auto read = read_whole_file_if_present(path, limit);
  if (!read) return failure(read.error());
  if (!read.value()) return failure(os_error_text(ENOENT));
  return std::move(*read.value());
}

}  // namespace morvane::platform
