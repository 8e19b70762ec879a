/*
 * Reads a whole file on POSIX systems. It stats the path and refuses anything that is not regular
 * or is over the limit before opening it, then opens without blocking and repeats the checks with
 * fstat on the descriptor. read_bounded then pulls the bytes through read. ENOENT and ENOTDIR at
 * either step mean the path names nothing and give an empty optional; other errors carry the
 * system's text, and Descriptor closes the file on every return.
 */
#include "platform/whole_file.hpp"

#include "platform/bounded_read.hpp"
#include "platform/os_error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::platform {
namespace {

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

Result<std::size_t> read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A read interrupted by a signal is retried; any other error ends the read with the system's
    // text.
    if (errno != EINTR) return failure(os_error_text(errno));
  }
}

}  // namespace

Result<std::optional<std::string>> read_whole_file_if_present(const std::filesystem::path& path,
                                                              std::uint64_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Copied at once, before any other call can overwrite errno.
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
  const int fd = file.get();
  // The size from fstat is the hint, not the one from stat, because it belongs to the file that
  // was actually opened.
  auto bytes = read_bounded([fd](char* buffer, std::size_t size) { return read_some(fd, buffer, size); },
                            static_cast<std::uint64_t>(st.st_size), limit);
  if (!bytes) return failure(bytes.error());
  return std::optional<std::string>(std::move(bytes).value());
}

}  // namespace morvane::platform
