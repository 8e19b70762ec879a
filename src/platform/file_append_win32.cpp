/*
 * Appends on Windows through the CRT's _wopen and _write, passing the path in its system_path form
 * so long paths work.
 */
#include "platform/file_append.hpp"

#include "platform/os_error.hpp"
#include "platform/file_calls_win32.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace morvane::platform {

Status append_to_file(const std::filesystem::path& path, std::string_view bytes) {
  // _S_IREAD | _S_IWRITE leaves a newly created file writable. _O_BINARY keeps line endings
  // untranslated, and _O_NOINHERIT keeps the descriptor out of child processes.
  const int fd = _wopen(system_path(path).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) return failure(os_error_text(errno));
  int error = 0;
  while (!bytes.empty()) {
    // _write takes an unsigned count and returns an int, so chunks are capped at 1 GiB. A write of
    // zero bytes is reported as EIO.
    const auto chunk = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int n = _write(fd, bytes.data(), chunk);
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  _close(fd);
  if (error != 0) return failure(os_error_text(error));
  return success();
}

}  // namespace morvane::platform
