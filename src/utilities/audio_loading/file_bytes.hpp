#pragma once
// Random reads of a file through one buffer, for the walks over a file's
// structure that run before it is decoded: a file of many small chunks or
// boxes costs a read per 64 KiB, not system calls per entry.
#include "platform/input_file.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane {

class FileBytes {
 public:
  FileBytes(platform::InputFile& file, std::int64_t size);

  std::int64_t size() const { return size_; }
  // False when the file holds fewer than `count` bytes at `at`, or on an
  // error of the file.
  bool read(std::int64_t at, std::uint8_t* out, std::size_t count);

 private:
  platform::InputFile& file_;
  std::int64_t size_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
};

std::uint32_t big_u32(const std::uint8_t* p);
std::uint32_t little_u32(const std::uint8_t* p);
std::uint64_t big_u64(const std::uint8_t* p);
std::uint64_t little_u64(const std::uint8_t* p);

}  // namespace morvane
