/*
 * Appends through one O_APPEND descriptor, writing in a loop until every byte is out or a write
 * fails.
 */
#include "platform/file_append.hpp"

#include "platform/os_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::platform {

Status append_to_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_NONBLOCK keeps open from waiting on a FIFO that has no reader. O_NOCTTY stops a terminal
  // from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return failure(os_error_text(errno));
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes would repeat forever, so it is reported as EIO.
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) return failure(os_error_text(error));
  return success();
}

}  // namespace morvane::platform
