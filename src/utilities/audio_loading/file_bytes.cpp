/*
 * Serves bounded random reads from one 64 KiB window of the file, refilling the window from the
 * requested offset only when a read falls outside it. Beside it sit decoders of big- and
 * little-endian 32- and 64-bit integers from raw bytes, the 64-bit ones built from two 32-bit
 * halves.
 */
#include "utilities/audio_loading/file_bytes.hpp"

#include <cstdio>
#include <cstring>

namespace morvane {

namespace {
constexpr std::size_t kBufferSize = 65536;
}

FileBytes::FileBytes(platform::InputFile& file, std::int64_t size) : file_(file), size_(size), buffer_(kBufferSize) {}

bool FileBytes::read(std::int64_t at, std::uint8_t* out, std::size_t count) {
  // A read larger than the window is refused, since one refill must cover it, as is one ending
  // past the declared size; comparing against size_ minus count avoids overflowing at plus count.
  if (at < 0 || count > kBufferSize || at > size_ - static_cast<std::int64_t>(count)) return false;
  // The window starts empty, so the first read of any bytes always refills it.
  if (at < start_ || at + static_cast<std::int64_t>(count) > start_ + length_) {
    if (file_.seek(at, SEEK_SET) != at) return false;
    const std::int64_t n = file_.read(buffer_.data(), buffer_.size());
    if (n < 0) return false;
    start_ = at;
    length_ = n;
    if (static_cast<std::int64_t>(count) > length_) return false;
  }
  std::memcpy(out, buffer_.data() + (at - start_), count);
  return true;
}

std::uint32_t big_u32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t little_u32(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint64_t big_u64(const std::uint8_t* p) { return (std::uint64_t{big_u32(p)} << 32) | big_u32(p + 4); }

std::uint64_t little_u64(const std::uint8_t* p) { return std::uint64_t{little_u32(p)} | (std::uint64_t{little_u32(p + 4)} << 32); }

}  // namespace morvane
