/*
 * Backs InputFile with a POSIX descriptor opened read-only and close-on-exec. Each call wraps one
 * system call and returns its result, or the negated errno.
 */
#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::platform {

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int InputFile::open(const std::filesystem::path& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

std::int64_t InputFile::read(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    // Retried so that a signal landing before any byte arrives never reaches the caller as an
    // error.
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -errno : n;
  }
}

std::int64_t InputFile::seek(std::int64_t offset, int whence) {
  const off_t at = ::lseek(fd_, offset, whence);
  return at < 0 ? -errno : at;
}

std::int64_t InputFile::size() const {
  struct stat st {};
  return fstat(fd_, &st) == 0 ? st.st_size : -errno;
}

}  // namespace morvane::platform
