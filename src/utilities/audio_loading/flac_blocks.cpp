/*
 * Walks the chain of FLAC metadata block headers, each a last-block bit, a 7-bit type and a 24-bit
 * big-endian size. Every block except STREAMINFO and padding gets a one-byte patch that retypes it
 * as padding and keeps its last-block bit. A block whose size overruns the file ends the view at
 * its header.
 */
#include "utilities/audio_loading/flac_blocks.hpp"

namespace morvane {

namespace {
constexpr std::uint8_t kFlacStreamInfo = 0;
constexpr std::uint8_t kFlacPadding = 1;
}  // namespace

void view_flac_blocks(FileBytes& bytes, std::int64_t at, DecoderView& view) {
  std::uint8_t header[4];
  bool last = false;
  while (!last && bytes.read(at, header, sizeof header)) {
    last = (header[0] & 0x80) != 0;
    const std::uint8_t type = header[0] & 0x7F;
    const std::int64_t size = (std::int64_t{header[1]} << 16) | (header[2] << 8) | header[3];
    if (size > bytes.size() - at - 4) {
      view.end = at;
      view.cut_reason = "a metadata block at byte " + std::to_string(at) + " runs past the end";
      return;
    }
    if (type != kFlacStreamInfo && type != kFlacPadding)
      view.patches.push_back(BytePatch{at, 1, {static_cast<std::uint8_t>((header[0] & 0x80) | kFlacPadding)}});
    at += 4 + size;
  }
}

}  // namespace morvane
