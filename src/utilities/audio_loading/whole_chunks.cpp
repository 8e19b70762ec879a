#include "utilities/audio_loading/whole_chunks.hpp"

#include <cstdio>
#include <cstring>

namespace morvane {

namespace {

struct Layout {
  bool big_endian = false;
  const char* audio_id = nullptr;  // the chunk holding the samples
};

std::uint32_t read_u32(const std::uint8_t* p, bool big_endian) {
  return big_endian ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                    : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint64_t read_u64_le(const std::uint8_t* p) {
  return std::uint64_t{read_u32(p, false)} | (std::uint64_t{read_u32(p + 4, false)} << 32);
}

bool read_at(platform::InputFile& file, std::int64_t offset, std::uint8_t* out, std::size_t size) {
  return file.seek(offset, SEEK_SET) == offset && file.read(out, size) == static_cast<std::int64_t>(size);
}

// The file's kind from its first twelve bytes, or no audio chunk id.
Layout layout_of(const std::uint8_t* head) {
  const auto is = [&](std::size_t at, const char* id) { return std::memcmp(head + at, id, 4) == 0; };
  if (is(8, "WAVE")) {
    if (is(0, "RIFF") || is(0, "RF64") || is(0, "BW64")) return {false, "data"};
    if (is(0, "RIFX")) return {true, "data"};
  }
  if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return {true, "SSND"};
  return {};
}

}  // namespace

std::int64_t whole_chunks_end(platform::InputFile& file, std::int64_t file_size) {
  std::uint8_t head[12];
  if (file_size < 12 || !read_at(file, 0, head, sizeof head)) return file_size;
  const Layout layout = layout_of(head);
  if (!layout.audio_id) return file_size;

  std::uint64_t ds64_data_size = 0;  // RF64 and BW64 keep the data's size here
  std::int64_t at = 12;
  std::uint8_t chunk[8 + 16];
  while (at <= file_size - 8 && read_at(file, at, chunk, 8)) {
    std::uint64_t size = read_u32(chunk + 4, layout.big_endian);
    const std::int64_t room = file_size - at - 8;
    if (std::memcmp(chunk, "ds64", 4) == 0 && size >= 16 && room >= 16 && read_at(file, at + 8, chunk + 8, 16))
      ds64_data_size = read_u64_le(chunk + 16);
    if (std::memcmp(chunk, layout.audio_id, 4) == 0) {
      if (size == 0xFFFFFFFFu && ds64_data_size != 0) size = ds64_data_size;
      // Data cut short is a recording that stopped, and a size of 0 is a
      // stream's "to the end": either way the frames run to the end and
      // are kept.
      if (size == 0 || size > static_cast<std::uint64_t>(room)) return file_size;
    } else if (size > static_cast<std::uint64_t>(room)) {
      return at;
    }
    at += 8 + static_cast<std::int64_t>(size + (size & 1));  // chunks are padded to an even length
  }
  return file_size;
}

}  // namespace morvane
