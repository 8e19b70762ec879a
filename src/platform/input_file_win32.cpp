/*
 * Backs InputFile on Windows with a C runtime descriptor built over a CreateFileW handle, so the
 * same fd_ field and the _read, _lseeki64 and _fstat64 calls serve as on POSIX. Open maps Win32
 * error codes to errno values, and the other calls return the runtime's negated errno.
 */
#include "platform/input_file.hpp"

#include "platform/file_calls_win32.hpp"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace morvane::platform {
namespace {

// The C runtime's errno for the failures an open meets.
int errno_of(DWORD error) {
  // Any code not listed falls back to EIO, so a failed open always reports a nonzero errno.
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) _close(fd_);
}

int InputFile::open(const std::filesystem::path& path) {
  if (fd_ >= 0) _close(fd_);
  // Reset before the open so that a failed open leaves is_open() false instead of holding the
  // descriptor just closed.
  fd_ = -1;
  // Shared for deletion too: while a sample is read, the user may still
  // rename or delete it, and a save may still replace it.
  const HANDLE file = CreateFileW(system_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errno_of(GetLastError());
  // On success the descriptor owns the handle, and closing fd_ closes it too. On failure the
  // handle is still ours, so it is closed here.
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd_ < 0) {
    const int error = errno;
    CloseHandle(file);
    // Keeps the result nonzero even if the runtime left errno at 0, since 0 means success to
    // callers.
    return error != 0 ? error : EMFILE;
  }
  return 0;
}

std::int64_t InputFile::read(void* buffer, std::size_t size) {
  // _read takes an unsigned int count, so a request above 1 GiB is capped and the caller gets a
  // short read to continue from.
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
