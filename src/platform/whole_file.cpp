#include "platform/whole_file.hpp"

#include "platform/os_error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace morvane::platform {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
// The first read's buffer when the file claims to be empty (a file that
// grows, or one of the kernel's files that report no size).
constexpr std::size_t kFirstChunk = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool names_nothing(int error) { return error == ENOENT || error == ENOTDIR; }

// Why the file behind `st` is refused, if it is.
std::optional<std::string> refusal(const struct stat& st, std::uint64_t limit) {
  if (!S_ISREG(st.st_mode)) return not_regular_file_text();
  if (static_cast<std::uint64_t>(st.st_size) > limit) return larger_than_text(limit);
  return std::nullopt;
}

// Reads to the end or to one byte past the limit, whichever comes first.
Result<std::string> read_bounded(int fd, std::uint64_t size_hint, std::uint64_t limit) {
  std::string bytes;
  const std::uint64_t most = std::min<std::uint64_t>(limit, bytes.max_size() - 1) + 1;
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_hint > 0 ? size_hint + 1 : kFirstChunk, most)));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= most) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{bytes.size()} * 2, most)));
    }
    ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(os_error_text(errno));
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > limit) return failure(larger_than_text(limit));  // it grew while it was read
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::string not_regular_file_text() { return "The file is not a regular file"; }

std::string larger_than_text(std::uint64_t limit) {
  std::string size = limit % kMiB == 0   ? std::to_string(limit / kMiB) + " MiB"
                     : limit % kKiB == 0 ? std::to_string(limit / kKiB) + " KiB"
                                         : std::to_string(limit) + " bytes";
  return "The file is larger than " + size;
}

Result<std::optional<std::string>> read_whole_file_if_present(const std::filesystem::path& path,
                                                              std::uint64_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    if (names_nothing(error)) return std::optional<std::string>();
    return failure(os_error_text(error));
  }
  // Checked before opening: opening a FIFO waits for a writer, and opening a
  // device can have effects of its own.
  if (auto refused = refusal(st, limit)) return failure(*refused);
  // Without blocking and checked again, in case the path was swapped meanwhile.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const int error = errno;
    if (names_nothing(error)) return std::optional<std::string>();
    return failure(os_error_text(error));
  }
  if (::fstat(file.get(), &st) != 0) return failure(os_error_text(errno));
  if (auto refused = refusal(st, limit)) return failure(*refused);
  auto bytes = read_bounded(file.get(), static_cast<std::uint64_t>(st.st_size), limit);
  if (!bytes) return failure(bytes.error());
  return std::optional<std::string>(std::move(bytes).value());
}

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t limit) {
  auto read = read_whole_file_if_present(path, limit);
  if (!read) return failure(read.error());
  if (!read.value()) return failure(os_error_text(ENOENT));
  return std::move(*read.value());
}

}  // namespace morvane::platform
