#pragma once
// Small audio files whose tags, pictures or tables claim far more than the
// file holds, built around a file's real audio: the loading tests measure
// what they cost, and the audio loader's fuzz target starts from them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morvane::testing::crafted {

inline std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
inline std::uint32_t read_be32(const std::string& s, std::size_t at) {
  return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) | (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) | static_cast<std::uint8_t>(s[at + 3]);
}

// A zlib stream of `length` zero bytes: one literal, then copies of 258
// bytes at distance 1, in fixed Huffman codes (13 bits per copy).
inline std::string zlib_zeros(std::uint64_t length) {
  std::string out = "\x78\x01";
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t value, int n) {  // least significant bit first
    for (int i = 0; i < n; ++i) {
      bits |= ((value >> i) & 1u) << count;
      if (++count == 8) {
        out += static_cast<char>(bits);
        bits = 0;
        count = 0;
      }
    }
  };
  const auto put_code = [&](std::uint32_t code, int n) {  // Huffman codes go most significant bit first
    for (int i = n - 1; i >= 0; --i) put((code >> i) & 1u, 1);
  };
  put(1, 1);  // the last block
  put(1, 2);  // fixed codes
  std::uint64_t left = length;
  if (left > 0) {
    put_code(0x30, 8);  // literal 0
    --left;
  }
  while (left >= 258) {
    put_code(0xC5, 8);  // length 258
    put_code(0, 5);     // distance 1
    left -= 258;
  }
  for (; left > 0; --left) put_code(0x30, 8);
  put_code(0, 7);  // end of block
  if (count > 0) out += static_cast<char>(bits);
  const std::uint32_t a = 1, b = static_cast<std::uint32_t>(length % 65521);
  return out + be32((b << 16) | a);
}

inline std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string png_chunk(const std::string& type, const std::string& body) {
  return be32(static_cast<std::uint32_t>(body.size())) + type + body + be32(crc32(type + body));
}

// A black 1-bit PNG of width x height: a few kilobytes that decode to
// width x height pixels.
inline std::string png_picture(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t row = 1 + (std::uint64_t{width} + 7) / 8;
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         png_chunk("IHDR", be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5)) +
         png_chunk("IDAT", zlib_zeros(row * height)) + png_chunk("IEND", "");
}

// ID3v2.4: sizes in seven-bit bytes.
inline std::string syncsafe(std::uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
          static_cast<char>(v & 0x7F)};
}
inline std::string id3_frame(const std::string& id, const std::string& body, std::uint8_t format_flags = 0) {
  return id + syncsafe(static_cast<std::uint32_t>(body.size())) + std::string(1, '\0') +
         std::string(1, static_cast<char>(format_flags)) + body;
}
inline std::string id3_tag(const std::string& frames, std::uint8_t version = 4, std::uint8_t flags = 0) {
  return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         syncsafe(static_cast<std::uint32_t>(frames.size())) + frames;
}
// A text frame that inflates to `size` bytes.
inline std::string id3_compressed_text(std::uint32_t size) {
  return id3_frame("TXXX", syncsafe(size) + zlib_zeros(size), 0x08 | 0x01);
}
inline std::string id3_picture(const std::string& png) {
  return id3_frame("APIC", std::string("\0image/png\0\x03\0", 13) + png);
}
// `count` user text frames, each with a description of its own.
inline std::string id3_distinct_texts(int count) {
  std::string frames;
  for (int i = 0; i < count; ++i) frames += id3_frame("TXXX", std::string(1, '\0') + "k" + std::to_string(i) + '\0' + "v");
  return frames;
}

// RIFF and AIFF chunks, padded to even lengths.
inline std::string riff_chunk(const std::string& id, const std::string& body) {
  return id + le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string aiff_chunk(const std::string& id, const std::string& body) {
  return id + be32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// `chunks` put into a RIFF or AIFF file right after its header.
inline std::string with_chunks(const std::string& file, const std::string& chunks) {
  const bool aiff = file.compare(0, 4, "FORM") == 0;
  const std::string body = file.substr(12, std::string::npos);
  const auto size = static_cast<std::uint32_t>(4 + chunks.size() + body.size());
  return file.substr(0, 4) + (aiff ? be32(size) : le32(size)) + file.substr(8, 4) + chunks + body;
}
inline std::string riff_info_list(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) {
    const std::string id = {static_cast<char>('A' + i % 26), static_cast<char>('A' + i / 26 % 26),
                            static_cast<char>('A' + i / 676 % 26), static_cast<char>('A' + i / 17576 % 26)};
    items += riff_chunk(id, "v");
  }
  return riff_chunk("LIST", "INFO" + items);
}

// FLAC metadata blocks put right after STREAMINFO.
inline std::string flac_block(std::uint8_t type, const std::string& body) {
  const auto size = static_cast<std::uint32_t>(body.size());
  return std::string(1, static_cast<char>(type)) + be32(size).substr(1) + body;
}
inline std::string flac_picture(const std::string& png) {
  return flac_block(6, be32(3) + be32(9) + "image/png" + be32(0) + be32(0) + be32(0) + be32(0) + be32(0) +
                           be32(static_cast<std::uint32_t>(png.size())) + png);
}
inline std::string flac_distinct_comments(int count) {
  std::string body = le32(0) + le32(static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string item = "K" + std::to_string(i) + "=v";
    body += le32(static_cast<std::uint32_t>(item.size())) + item;
  }
  return flac_block(4, body);
}
inline std::string with_flac_blocks(const std::string& file, const std::string& blocks) {
  if (blocks.empty() || file.size() < 42) return file;
  std::string streaminfo = file.substr(4, 38);
  const bool was_last = (static_cast<std::uint8_t>(streaminfo[0]) & 0x80) != 0;
  streaminfo[0] = static_cast<char>(streaminfo[0] & 0x7F);
  std::string added = blocks;
  if (was_last) {
    // The last of the added blocks becomes the last block.
    std::size_t at = 0, last = 0;
    while (at + 4 <= added.size()) {
      last = at;
      at += 4 + (read_be32(added, at) & 0xFFFFFF);
    }
    added[last] = static_cast<char>(added[last] | 0x80);
  }
  return "fLaC" + streaminfo + added + file.substr(42);
}

// MP4 boxes.
inline std::string box(const std::string& type, const std::string& body) {
  return be32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}
inline std::string full_box(const std::string& type, const std::string& body) { return box(type, be32(0) + body); }
// Where the box of `type` among the boxes in [from, to) of `file` begins.
inline std::size_t find_box(const std::string& file, std::size_t from, std::size_t to, const std::string& type) {
  for (std::size_t at = from; at + 8 <= to;) {
    const std::uint32_t size = read_be32(file, at);
    if (file.compare(at + 4, 4, type) == 0) return at;
    if (size < 8) break;
    at += size;
  }
  return std::string::npos;
}
// The file's boxes following `path` ("moov/trak/mdia/..."): the last box's
// offset, or npos.
inline std::size_t find_path(const std::string& file, const std::vector<std::string>& path) {
  std::size_t from = 0, to = file.size(), at = std::string::npos;
  for (const auto& type : path) {
    at = find_box(file, from, to, type);
    if (at == std::string::npos) return at;
    from = at + 8 + (type == "stsd" || type == "meta" ? 4 : 0);
    to = at + read_be32(file, at);
  }
  return at;
}
// `boxes` put at the end of the movie box, which must end the file (so no
// sample offset moves).
inline std::string with_movie_boxes(const std::string& file, const std::string& boxes) {
  const std::size_t moov = find_path(file, {"moov"});
  if (moov == std::string::npos || moov + read_be32(file, moov) != file.size()) return file;
  return file.substr(0, moov) + box("moov", file.substr(moov + 8) + boxes);
}
inline std::string mp4_tag_list(const std::string& items) {
  return box("udta", full_box("meta", full_box("hdlr", be32(0) + "mdir" + std::string(12, '\0') + '\0') +
                                          box("ilst", items)));
}
inline std::string mp4_cover(const std::string& png) { return box("covr", box("data", be32(14) + be32(0) + png)); }
inline std::string mp4_distinct_items(int count) {
  std::string items;
  for (int i = 0; i < count; ++i)
    items += box("----", full_box("mean", "com.apple.iTunes") + full_box("name", "k" + std::to_string(i)) +
                             box("data", be32(1) + be32(0) + "v"));
  return items;
}
// A second sound track using the first one's sample description and
// audio, whose tables declare `samples` samples of one byte each.
inline std::string mp4_track_claiming(const std::string& file, std::uint32_t samples) {
  const std::size_t stsd = find_path(file, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
  const std::size_t mdat = find_path(file, {"mdat"});
  if (stsd == std::string::npos || mdat == std::string::npos) return "";
  const std::string description = file.substr(stsd, read_be32(file, stsd));
  const std::string tables = description + full_box("stts", be32(1) + be32(samples) + be32(1024)) +
                             full_box("stsc", be32(1) + be32(1) + be32(samples) + be32(1)) +
                             full_box("stsz", be32(1) + be32(samples)) +
                             full_box("stco", be32(1) + be32(static_cast<std::uint32_t>(mdat + 8)));
  const std::string mdhd = full_box("mdhd", be32(0) + be32(0) + be32(22050) + be32(samples) + be32(0));
  const std::string hdlr = full_box("hdlr", be32(0) + "soun" + std::string(12, '\0') + '\0');
  const std::string tkhd = full_box("tkhd", be32(0) + be32(0) + be32(2) + std::string(68, '\0'));
  return box("trak", tkhd + box("mdia", mdhd + hdlr + box("minf", box("stbl", tables))));
}
// A track of `depth` boxes, each the only content of the one before.
inline std::string mp4_nested_track(int depth) {
  std::string boxes;
  for (int i = 0; i < depth; ++i) boxes += be32(static_cast<std::uint32_t>(8 * (depth - i))) + (i == 0 ? "trak" : "mdia");
  return boxes;
}
// `boxes` appended to the box at `path` under the movie box, which must end
// the file (so no sample offset moves); every box on the way grows.
inline std::string with_boxes_in(const std::string& file, const std::vector<std::string>& path, const std::string& boxes) {
  // Where a box's children begin, after its header and any fields.
  const auto children_at = [](const std::string& type) -> std::size_t { return type == "stsd" ? 16 : 8; };
  std::function<std::string(const std::string&, std::size_t)> grow = [&](const std::string& box_bytes,
                                                                         std::size_t depth) -> std::string {
    const std::string type = box_bytes.substr(4, 4);
    if (depth + 1 == path.size()) return box(type, box_bytes.substr(8) + boxes);
    const std::size_t from = children_at(type);
    const std::size_t child = find_box(box_bytes, from, box_bytes.size(), path[depth + 1]);
    if (child == std::string::npos) return box_bytes;
    const std::size_t size = read_be32(box_bytes, child);
    return box(type, box_bytes.substr(8, child - 8) + grow(box_bytes.substr(child, size), depth + 1) +
                         box_bytes.substr(child + size));
  };
  const std::size_t moov = find_path(file, {"moov"});
  if (moov == std::string::npos || moov + read_be32(file, moov) != file.size() || path.empty() || path[0] != "moov")
    return file;
  return file.substr(0, moov) + grow(file.substr(moov), 0);
}
// A compressed movie header that inflates to `size` bytes.
inline std::string mp4_compressed_movie(std::uint32_t size) {
  return box("cmov", box("dcom", "zlib") + box("cmvd", be32(size) + zlib_zeros(size)));
}
// Track 1's fragment defaults, for a fragment appended after the movie.
inline std::string mp4_fragment_defaults() {
  return box("mvex", full_box("trex", be32(1) + be32(1) + be32(1024) + be32(1) + be32(0)));
}
// A fragment of track 1 whose run declares `samples` samples of the
// default size.
inline std::string mp4_fragment_claiming(std::uint32_t samples) {
  return box("moof", full_box("mfhd", be32(1)) +
                         box("traf", full_box("tfhd", be32(1)) + full_box("trun", be32(samples))));
}

}  // namespace morvane::testing::crafted
