#pragma once
// What the decoder is shown of a pool file. Its demuxers read much that
// the pool never uses: tags, pictures, comments, cue points, sample tables
// of other tracks. Several of them size an allocation or a loop by what a
// file declares (a tag's size after decompression, a picture's pixels, a
// table's count), or grow a list at a cost that climbs with the square of
// its length. So the decoder reads the file through a view that leaves all
// of it unread:
// - leading ID3v2 tags are blanked (their headers stay, so offsets hold);
// - WAV and AIFF chunks, FLAC metadata blocks and MP4 boxes that the audio
//   does not need are renamed to kinds every demuxer skips;
// - an MP4 track or fragment whose tables declare more samples than the
//   file could hold is renamed away whole;
// - the file ends before a chunk whose size runs past its end
//   (whole_chunks.hpp).
// Offsets are the file's own: nothing moves.
#include "platform/input_file.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvane {

// `length` bytes from `at` read as `pattern` repeated.
struct BytePatch {
  std::int64_t at = 0;
  std::int64_t length = 0;
  std::array<std::uint8_t, 4> pattern{};
};

enum class ViewKind { Other, Chunks, Flac, Mp4 };

struct DecoderView {
  ViewKind kind = ViewKind::Other;
  // Where the file's own structure begins: after its leading tags.
  std::int64_t start = 0;
  // Where the decoder's file ends; the file's size unless cut short.
  std::int64_t end = 0;
  // What was left out, for the log: empty when nothing was.
  std::string cut_reason;
  // In ascending order, never overlapping.
  std::vector<BytePatch> patches;

  // The four bytes at `at` read as `id`.
  void rename(std::int64_t at, const char (&id)[5]);
  void blank(std::int64_t at, std::int64_t length);
  // Writes the patched bytes over `buffer`, which holds the file from `at`.
  void apply(std::int64_t at, std::uint8_t* buffer, std::size_t size) const;
};

// The view of a file of `file_size` bytes. The file's position is left
// undefined.
DecoderView decoder_view(platform::InputFile& file, std::int64_t file_size);

}  // namespace morvane
