#include "utilities/audio_loading/whole_chunks.hpp"

#include <cstring>

namespace morvane {

namespace {

enum class ChunkFile { None, Riff, Rf64, Aiff };

struct ChunkLayout {
  ChunkFile kind = ChunkFile::None;
  bool big_endian = false;
};

// The file's kind from the twelve bytes at its start.
ChunkLayout chunk_layout_of(const std::uint8_t* head) {
  const auto is = [&](std::size_t at, const char* id) { return std::memcmp(head + at, id, 4) == 0; };
  if (is(8, "WAVE")) {
    if (is(0, "RIFF")) return {ChunkFile::Riff, false};
    if (is(0, "RIFX")) return {ChunkFile::Riff, true};
    if (is(0, "RF64") || is(0, "BW64")) return {ChunkFile::Rf64, false};
  }
  if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return {ChunkFile::Aiff, true};
  return {};
}

bool is_one_of(const std::uint8_t* id, std::initializer_list<const char*> ids) {
  for (const char* one : ids)
    if (std::memcmp(id, one, 4) == 0) return true;
  return false;
}

bool is_audio_chunk(ChunkFile kind, const std::uint8_t* id) {
  if (kind == ChunkFile::Aiff) return is_one_of(id, {"SSND", "APCM"});
  return is_one_of(id, {"data"});
}

// The chunks the demuxers read to find and decode the audio.
bool is_needed_chunk(ChunkFile kind, const std::uint8_t* id) {
  if (kind == ChunkFile::Aiff) return is_one_of(id, {"COMM", "SSND", "APCM", "FVER", "wave", "CHAN"});
  return is_one_of(id, {"fmt ", "data", "fact", "ds64", "XMA2"});
}

std::uint32_t chunk_u32(const std::uint8_t* p, bool big_endian) { return big_endian ? big_u32(p) : little_u32(p); }

// The AIFF demuxer reads a version chunk's first four bytes and a channel
// layout's described length, and goes on at the next byte, not at the
// chunk's end: such a chunk longer than that hides chunks from the walk.
bool is_read_whole(FileBytes& bytes, ChunkFile kind, std::int64_t at, const std::uint8_t* header) {
  if (kind != ChunkFile::Aiff) return true;
  const std::uint32_t size = big_u32(header + 4);
  if (std::memcmp(header, "FVER", 4) == 0) return size == 4;
  if (std::memcmp(header, "CHAN", 4) != 0) return true;
  std::uint8_t layout[12];
  return size >= 12 && bytes.read(at + 8, layout, sizeof layout) &&
         std::uint64_t{size} == 12 + 20 * std::uint64_t{big_u32(layout + 8)};
}

}  // namespace

bool view_chunks(FileBytes& bytes, std::int64_t start, const std::uint8_t* head, DecoderView& view) {
  const ChunkLayout layout = chunk_layout_of(head);
  if (layout.kind == ChunkFile::None) return false;
  const std::int64_t file_size = bytes.size();

  // RF64 and BW64 keep the data's size in the "ds64" chunk, which comes first.
  std::uint64_t ds64_data_size = 0;
  std::uint8_t chunk[8 + 16];
  if (layout.kind == ChunkFile::Rf64) {
    if (!bytes.read(start + 12, chunk, sizeof chunk) || std::memcmp(chunk, "ds64", 4) != 0 ||
        chunk_u32(chunk + 4, false) < 24)
      return true;  // the decoder refuses such a file before reading on
    ds64_data_size = little_u64(chunk + 16);
  }

  std::int64_t at = start + 12;
  while (bytes.read(at, chunk, 8)) {
    std::uint64_t size = chunk_u32(chunk + 4, layout.big_endian);
    const auto room = static_cast<std::uint64_t>(file_size - at - 8);
    if (is_audio_chunk(layout.kind, chunk)) {
      if (layout.kind == ChunkFile::Rf64) {
        size = ds64_data_size;
      } else if (size == 0 || size == 0xFFFFFFFFu) {
        return true;  // a stream's "to the end": the frames run to the end
      }
      // Data cut short is a recording that stopped: its frames are kept.
      if (size > room) return true;
    } else if (size > room) {
      view.end = at;
      view.cut_reason = "a chunk at byte " + std::to_string(at) + " runs past the end";
      return true;
    } else if (!is_needed_chunk(layout.kind, chunk) || !is_read_whole(bytes, layout.kind, at, chunk)) {
      view.rename(at, "JUNK");
    }
    at += 8 + static_cast<std::int64_t>(size + (size & 1));  // chunks are padded to an even length
  }
  return true;
}

}  // namespace morvane
