#include "platform/input_file.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace morvane::platform {

InputFile::~InputFile() {
  if (fd_ >= 0) _close(fd_);
}

int InputFile::open(const std::filesystem::path& path) {
  if (fd_ >= 0) _close(fd_);
  fd_ = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  return fd_ < 0 ? errno : 0;
}

std::int64_t InputFile::read(void* buffer, std::size_t size) {
  const auto count = static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30));
  const int n = _read(fd_, buffer, count);
  return n < 0 ? -errno : n;
}

std::int64_t InputFile::seek(std::int64_t offset, int whence) {
  const __int64 at = _lseeki64(fd_, offset, whence);
  return at < 0 ? -errno : at;
}

std::int64_t InputFile::size() const {
  struct _stat64 st {};
  return _fstat64(fd_, &st) == 0 ? st.st_size : -errno;
}

}  // namespace morvane::platform
