#include "utilities/audio_loading/decoder_view.hpp"

#include "utilities/audio_loading/file_bytes.hpp"
#include "utilities/audio_loading/flac_blocks.hpp"
#include "utilities/audio_loading/mp4_boxes.hpp"
#include "utilities/audio_loading/whole_chunks.hpp"

#include <algorithm>
#include <cstring>

namespace morvane {

void DecoderView::rename(std::int64_t at, const char (&id)[5]) {
  BytePatch patch{at, 4, {}};
  std::memcpy(patch.pattern.data(), id, 4);
  patches.push_back(patch);
}

void DecoderView::blank(std::int64_t at, std::int64_t length) {
  if (length > 0) patches.push_back(BytePatch{at, length, {}});
}

void DecoderView::apply(std::int64_t at, std::uint8_t* buffer, std::size_t size) const {
  const std::int64_t stop = at + static_cast<std::int64_t>(size);
  // The first patch that ends after `at`.
  auto it = std::partition_point(patches.begin(), patches.end(),
                                 [at](const BytePatch& p) { return p.at + p.length <= at; });
  for (; it != patches.end() && it->at < stop; ++it) {
    const std::int64_t from = std::max(at, it->at);
    const std::int64_t to = std::min(stop, it->at + it->length);
    for (std::int64_t i = from; i < to; ++i) buffer[i - at] = it->pattern[static_cast<std::size_t>((i - it->at) % 4)];
  }
}

namespace {

// The decoder reads ID3v2 tags at the start of any file, before its
// demuxer: their frames are blanked (a zero frame id is padding), their
// headers kept. Gives where the last of them ends.
std::int64_t blank_id3_tags(FileBytes& bytes, DecoderView& view) {
  std::int64_t at = 0;
  std::uint8_t tag[10];
  while (bytes.read(at, tag, sizeof tag) && std::memcmp(tag, "ID3", 3) == 0 && tag[3] != 0xFF && tag[4] != 0xFF &&
         ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) == 0) {
    const std::int64_t size = (std::int64_t{tag[6]} << 21) | (tag[7] << 14) | (tag[8] << 7) | tag[9];
    const bool footer = tag[3] == 4 && (tag[5] & 0x10) != 0;  // only version 4 has one
    // No unsynchronisation, no extended header: the body reads as padding.
    BytePatch flags{at + 5, 1, {static_cast<std::uint8_t>(footer ? 0x10 : 0)}};
    view.patches.push_back(flags);
    view.blank(at + 10, std::min(size, bytes.size() - at - 10));
    at += 10 + size + (footer ? 10 : 0);  // the footer repeats the header
  }
  return at;
}

bool is_mp4_box(const std::uint8_t* type) {
  static const char* const kinds[] = {"ftyp", "moov", "mdat", "moof", "styp", "sidx", "free", "skip", "wide",
                                      "junk", "pnot", "pict", "udta", "uuid", "prfl", "ediw"};
  for (const char* kind : kinds)
    if (std::memcmp(type, kind, 4) == 0) return true;
  return false;
}

}  // namespace

DecoderView decoder_view(platform::InputFile& file, std::int64_t file_size) {
  DecoderView view;
  view.end = file_size;
  FileBytes bytes(file, file_size);
  const std::int64_t start = blank_id3_tags(bytes, view);
  view.start = start;
  std::uint8_t head[12] = {};
  bytes.read(start, head, sizeof head);
  if (view_chunks(bytes, start, head, view)) {
    view.kind = ViewKind::Chunks;
  } else if (std::memcmp(head, "fLaC", 4) == 0) {
    view.kind = ViewKind::Flac;
    view_flac_blocks(bytes, start + 4, view);
  } else if (is_mp4_box(head + 4)) {
    view.kind = ViewKind::Mp4;
    view_mp4_boxes(bytes, start, view);
  }
  std::sort(view.patches.begin(), view.patches.end(),
            [](const BytePatch& a, const BytePatch& b) { return a.at < b.at; });
  return view;
}

}  // namespace morvane
