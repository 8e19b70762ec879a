#pragma once
// A file opened for reading: binary, 64-bit offsets, never inherited by a
// program we start. Failures are errno values (returned negated), so that
// callers speaking errno (the decoder's I/O callbacks) take them unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace morvane::platform {

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // 0, or the errno value of the failed open.
  int open(const std::filesystem::path& path);
  bool is_open() const { return fd_ >= 0; }

  // The bytes read (0 at the end), or -errno.
  std::int64_t read(void* buffer, std::size_t size);
  // The new position, or -errno; `whence` is SEEK_SET, SEEK_CUR or SEEK_END.
  std::int64_t seek(std::int64_t offset, int whence);
  // The size in bytes, or -errno.
  std::int64_t size() const;

 private:
  int fd_ = -1;
};

}  // namespace morvane::platform
