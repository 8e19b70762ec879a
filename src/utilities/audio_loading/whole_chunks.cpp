#include "utilities/audio_loading/whole_chunks.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvane {

namespace {

enum class Kind { None, Riff, Rf64, Aiff };

struct Layout {
  Kind kind = Kind::None;
  bool big_endian = false;
};

std::uint32_t read_u32(const std::uint8_t* p, bool big_endian) {
  return big_endian ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                    : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint64_t read_u64_le(const std::uint8_t* p) {
  return std::uint64_t{read_u32(p, false)} | (std::uint64_t{read_u32(p + 4, false)} << 32);
}

// Reads through a buffer: a file of many small chunks costs a read per
// 64 KiB, not two system calls per chunk.
class BufferedReader {
 public:
  explicit BufferedReader(platform::InputFile& file) : file_(file) {}

  bool read(std::int64_t at, std::uint8_t* out, std::size_t size) {
    if (at < start_ || at + static_cast<std::int64_t>(size) > start_ + length_) {
      if (file_.seek(at, SEEK_SET) != at) return false;
      const std::int64_t n = file_.read(buffer_, sizeof buffer_);
      if (n < 0) return false;
      start_ = at;
      length_ = n;
      if (static_cast<std::int64_t>(size) > length_) return false;
    }
    std::memcpy(out, buffer_ + (at - start_), size);
    return true;
  }

 private:
  platform::InputFile& file_;
  std::uint8_t buffer_[65536];
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
};

// The decoder reads ID3v2 tags at the start of any file before its demuxer
// (and the probe looks past them): where the last of them ends.
std::int64_t after_id3_tags(BufferedReader& reader, std::int64_t file_size) {
  std::int64_t at = 0;
  std::uint8_t tag[10];
  while (at <= file_size - 10 && reader.read(at, tag, sizeof tag) && std::memcmp(tag, "ID3", 3) == 0 &&
         tag[3] != 0xFF && tag[4] != 0xFF && ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) == 0) {
    const std::int64_t size = (std::int64_t{tag[6]} << 21) | (tag[7] << 14) | (tag[8] << 7) | tag[9];
    at += 10 + size + ((tag[5] & 0x10) ? 10 : 0);  // a footer doubles the header
  }
  return at;
}

// The file's kind from the twelve bytes at its start.
Layout layout_of(const std::uint8_t* head) {
  const auto is = [&](std::size_t at, const char* id) { return std::memcmp(head + at, id, 4) == 0; };
  if (is(8, "WAVE")) {
    if (is(0, "RIFF")) return {Kind::Riff, false};
    if (is(0, "RIFX")) return {Kind::Riff, true};
    if (is(0, "RF64") || is(0, "BW64")) return {Kind::Rf64, false};
  }
  if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return {Kind::Aiff, true};
  return {};
}

bool is_audio_chunk(Kind kind, const std::uint8_t* id) {
  if (kind == Kind::Aiff) return std::memcmp(id, "SSND", 4) == 0 || std::memcmp(id, "APCM", 4) == 0;
  return std::memcmp(id, "data", 4) == 0;
}

}  // namespace

std::int64_t whole_chunks_end(platform::InputFile& file, std::int64_t file_size) {
  BufferedReader reader(file);
  const std::int64_t start = after_id3_tags(reader, file_size);
  std::uint8_t head[12];
  if (start > file_size - 12 || !reader.read(start, head, sizeof head)) return file_size;
  const Layout layout = layout_of(head);
  if (layout.kind == Kind::None) return file_size;

  // RF64 and BW64 keep the data's size in the "ds64" chunk, which comes first.
  std::uint64_t ds64_data_size = 0;
  std::uint8_t chunk[8 + 16];
  if (layout.kind == Kind::Rf64) {
    if (!reader.read(start + 12, chunk, sizeof chunk) || std::memcmp(chunk, "ds64", 4) != 0 ||
        read_u32(chunk + 4, false) < 24)
      return file_size;  // the decoder refuses such a file before reading on
    ds64_data_size = read_u64_le(chunk + 16);
  }

  std::int64_t at = start + 12;
  while (at <= file_size - 8 && reader.read(at, chunk, 8)) {
    std::uint64_t size = read_u32(chunk + 4, layout.big_endian);
    const auto room = static_cast<std::uint64_t>(file_size - at - 8);
    if (is_audio_chunk(layout.kind, chunk)) {
      if (layout.kind == Kind::Rf64) {
        size = ds64_data_size;
      } else if (size == 0 || size == 0xFFFFFFFFu) {
        return file_size;  // a stream's "to the end": the frames run to the end
      }
      // Data cut short is a recording that stopped: its frames are kept.
      if (size > room) return file_size;
    } else if (size > room) {
      return at;
    }
    at += 8 + static_cast<std::int64_t>(size + (size & 1));  // chunks are padded to an even length
  }
  return file_size;
}

}  // namespace morvane
