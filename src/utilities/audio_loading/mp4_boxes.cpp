#include "utilities/audio_loading/mp4_boxes.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

namespace {

constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();
// The demuxer reads boxes eleven deep, and opens no container there (it
// refuses the file); neither does the walk, whose stack it also bounds.
constexpr int kMaxDepth = 11;

std::uint64_t add_bytes(std::uint64_t a, std::uint64_t b) { return a > kMaxBytes - b ? kMaxBytes : a + b; }
std::uint64_t times_bytes(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMaxBytes / b ? kMaxBytes : a * b; }

struct Box {
  std::int64_t at = 0;
  std::int64_t body = 0;  // where its contents begin
  std::int64_t end = 0;   // clipped to its parent, as the demuxer does
  char type[5] = {};
};

bool is_type(const Box& box, std::initializer_list<const char*> types) {
  for (const char* type : types)
    if (std::memcmp(box.type, type, 4) == 0) return true;
  return false;
}

// Boxes the demuxer reads with its general table wherever they stand, also
// among a sample description's own boxes: none belongs there.
bool is_structure_box(const std::uint8_t* type) {
  static const char* const kinds[] = {"moov", "trak", "mdia", "minf", "stbl", "stsd", "stts", "ctts", "stsc",
                                      "stsz", "stz2", "stco", "co64", "stss", "stps", "sdtp", "elst", "edts",
                                      "dref", "dinf", "udta", "meta", "ilst", "keys", "cmov", "sidx", "moof",
                                      "traf", "trun", "tfhd", "tfdt", "trex", "mvex", "mehd", "mfra", "tfra",
                                      "mdat", "free", "uuid", "senc", "saiz", "saio", "pssh", "sgpd", "sbgp",
                                      "chpl", "chap", "tref", "covr", "iloc", "pitm", "mvhd", "tkhd", "mdhd", "hdlr"};
  for (const char* kind : kinds)
    if (std::memcmp(type, kind, 4) == 0) return true;
  return false;
}

// What one track's boxes declare.
struct TrackTables {
  bool consistent = true;  // every table's entries lie inside its box, each table comes once
  std::optional<bool> sound;  // the media kind its handlers last gave
  std::uint32_t sample_size = 0;
  std::uint32_t sample_count = 0;
  std::uint32_t chunk_count = 0;
  std::uint32_t time_entries = 0;
  std::uint32_t first_duration = 0;
  std::optional<Box> stsc;
  std::vector<std::string> tables_seen;
};

class Mp4Walk {
 public:
  Mp4Walk(FileBytes& bytes, DecoderView& view)
      : bytes_(bytes), view_(view), budget_(static_cast<std::uint64_t>(bytes.size())) {}

  void top(std::int64_t start) {
    each_box(start, bytes_.size(), [&](const Box& box) {
      if (is_type(box, {"moov"})) return movie(box);
      if (is_type(box, {"moof"})) return fragment(box);
      if (!is_type(box, {"ftyp", "mdat", "skip", "wide"})) leave_unread(box);
    });
  }

 private:
  // Calls `visit` for each box between `from` and `end`.
  template <typename Visit>
  void each_box(std::int64_t from, std::int64_t end, Visit visit) {
    if (depth_ >= kMaxDepth) return;
    ++depth_;
    walk_boxes(from, end, visit);
    --depth_;
  }

  template <typename Visit>
  void walk_boxes(std::int64_t from, std::int64_t end, Visit& visit) {
    std::int64_t at = from;
    std::uint8_t header[16];
    while (at <= end - 8 && bytes_.read(at, header, 8)) {
      Box box;
      box.at = at;
      std::memcpy(box.type, header + 4, 4);
      std::uint64_t size = big_u32(header);
      box.body = at + 8;
      if (size == 1) {
        if (at > end - 16 || !bytes_.read(at + 8, header + 8, 8)) return;
        size = big_u64(header + 8);
        box.body = at + 16;
      } else if (size == 0) {
        size = static_cast<std::uint64_t>(end - at);  // to the end of its parent
      }
      if (size < static_cast<std::uint64_t>(box.body - at)) return;
      box.end = size > static_cast<std::uint64_t>(end - at) ? end : at + static_cast<std::int64_t>(size);
      visit(box);
      at = box.end;
    }
  }

  // Renamed to a kind the demuxer never reads.
  void leave_unread(const Box& box) { view_.rename(box.at + 4, "skip"); }

  // Among user data and tags, where the demuxer reads a box of any unknown
  // kind as a tag: renamed to "free", whose first bytes (a marker that turns
  // on a random-access index read) are blanked.
  void leave_tag_unread(const Box& box) {
    view_.rename(box.at + 4, "free");
    view_.blank(box.body, std::min<std::int64_t>(8, box.end - box.body));
  }

  // The full box's version and 24 flag bits, and the 32-bit count after them.
  bool read_full_header(const Box& box, std::uint8_t& version, std::uint32_t& flags, std::uint32_t& count) {
    std::uint8_t head[8];
    if (box.end - box.body < 8 || !bytes_.read(box.body, head, sizeof head)) return false;
    version = head[0];
    flags = big_u32(head) & 0xFFFFFF;
    count = big_u32(head + 4);
    return true;
  }

  // A table box's entries of `entry_bytes` each, after `header_bytes`, lie
  // inside the box.
  bool table_fits(const Box& box, std::uint64_t header_bytes, std::uint64_t entries, std::uint64_t entry_bytes) {
    const auto room = static_cast<std::uint64_t>(box.end - box.body);
    return header_bytes <= room && times_bytes(entries, entry_bytes) <= room - header_bytes;
  }

  void movie(const Box& movie_box) {
    each_box(movie_box.body, movie_box.end, [&](const Box& box) {
      if (is_type(box, {"trak"})) return track(box);
      if (is_type(box, {"mvex"})) return movie_extends(box);
      if (is_type(box, {"udta"})) return user_data(box);
      if (is_type(box, {"meta"})) return metadata(box);
      if (!is_type(box, {"mvhd"})) leave_unread(box);
    });
  }

  void movie_extends(const Box& mvex) {
    each_box(mvex.body, mvex.end, [&](const Box& box) {
      std::uint8_t trex[24];
      if (is_type(box, {"trex"})) {
        if (box.end - box.body >= 24 && bytes_.read(box.body, trex, sizeof trex))
          default_sample_size_[big_u32(trex + 4)] = big_u32(trex + 16);
      } else if (!is_type(box, {"mehd"})) {
        leave_unread(box);
      }
    });
  }

  void track(const Box& trak) {
    TrackTables tables;
    in_track_ = &tables;
    walk_track(trak, tables);
    in_track_ = nullptr;
    if (tables.sound == false) return leave_unread(trak);  // pictures, chapters, video: not read
    const std::uint64_t declared = tables.consistent ? declared_bytes(tables) : kMaxBytes;
    if (declared <= budget_) {
      budget_ -= declared;
      return;
    }
    leave_unread(trak);
    note("a track at byte " + std::to_string(trak.at) + " declares more samples than the file holds");
  }

  // Every handler box of a track (its media's, a QuickTime data handler's,
  // its metadata's) sets the track's kind when it names one, as the
  // demuxer reads them: the last one that does counts.
  void handler(const Box& box, TrackTables& tables) {
    std::uint8_t kind[4];
    if (box.end - box.body < 12 || !bytes_.read(box.body + 8, kind, sizeof kind)) return;
    if (std::memcmp(kind, "soun", 4) == 0) tables.sound = true;
    for (const char* other : {"vide", "subp", "clcp"})
      if (std::memcmp(kind, other, 4) == 0) tables.sound = false;
  }

  // A sample description holds no structure box: the demuxer would read it
  // into the track's tables (or inflate it as a whole movie).
  void sample_descriptions(const Box& stsd, TrackTables& tables) {
    std::uint8_t window[4];
    for (std::int64_t at = stsd.body; at <= stsd.end - 4; ++at)
      if (bytes_.read(at, window, sizeof window) && is_structure_box(window)) {
        tables.consistent = false;
        return;
      }
  }

  void walk_track(const Box& parent, TrackTables& tables) {
    each_box(parent.body, parent.end, [&](const Box& box) {
      if (is_type(box, {"edts", "mdia", "minf", "dinf", "stbl"})) return walk_track(box, tables);
      if (is_type(box, {"udta"})) return user_data(box);
      if (is_type(box, {"meta"})) return metadata(box);
      if (is_type(box, {"hdlr"})) return handler(box, tables);
      if (is_type(box, {"stsd"})) return sample_descriptions(box, tables);
      if (is_type(box, {"tkhd", "mdhd", "smhd"})) return;
      if (is_type(box, {"elst", "dref", "stts", "ctts", "stsc", "stsz", "stz2", "stco", "co64", "stss", "stps"}))
        return sample_table(box, tables);
      leave_unread(box);
    });
  }

  void sample_table(const Box& box, TrackTables& tables) {
    std::uint8_t version = 0;
    std::uint32_t flags = 0, count = 0;
    if (!read_full_header(box, version, flags, count)) {
      tables.consistent = false;
      return;
    }
    // The demuxer keeps the first of some tables and the last of others
    // (32- and 64-bit chunk offsets, sample sizes plain and compact, are one
    // table).
    const std::string type = is_type(box, {"co64"}) ? "stco" : is_type(box, {"stz2"}) ? "stsz" : std::string(box.type, 4);
    if (std::find(tables.tables_seen.begin(), tables.tables_seen.end(), type) != tables.tables_seen.end())
      tables.consistent = false;
    tables.tables_seen.push_back(type);
    bool fits = true;
    if (is_type(box, {"stts"})) {
      std::uint8_t first[8];
      tables.time_entries = count;
      if (count > 0 && box.end - box.body >= 16 && bytes_.read(box.body + 8, first, sizeof first))
        tables.first_duration = big_u32(first + 4);
    }
    if (is_type(box, {"elst"})) fits = table_fits(box, 8, count, version == 1 ? 20 : 12);
    if (is_type(box, {"dref"})) fits = table_fits(box, 8, count, 12);
    if (is_type(box, {"stts", "ctts"})) fits = table_fits(box, 8, count, 8);
    if (is_type(box, {"stss", "stps"})) fits = table_fits(box, 8, count, 4);
    if (is_type(box, {"stco"})) fits = table_fits(box, 8, count, 4);
    if (is_type(box, {"co64"})) fits = table_fits(box, 8, count, 8);
    if (is_type(box, {"stco", "co64"})) tables.chunk_count = count;
    if (is_type(box, {"stsc"})) {
      fits = table_fits(box, 8, count, 12);
      tables.stsc = box;
    }
    if (is_type(box, {"stsz", "stz2"})) {
      // stsz: a size for all (else 0), the count, a table of 32-bit sizes;
      // stz2: a field width of 4, 8 or 16 bits, the count, the table.
      std::uint8_t more[4];
      if (box.end - box.body < 12 || !bytes_.read(box.body + 8, more, sizeof more)) {
        tables.consistent = false;
        return;
      }
      const bool compact = is_type(box, {"stz2"});
      tables.sample_size = compact ? 0 : count;
      tables.sample_count = big_u32(more);
      const std::uint64_t bits = compact ? (count & 0xFF) : (tables.sample_size == 0 ? 32 : 0);
      fits = table_fits(box, 12, (times_bytes(tables.sample_count, bits) + 7) / 8, 1);
    }
    if (!fits) tables.consistent = false;
  }

  // What the demuxer's index of the track takes, counted in the file's
  // bytes its entries need: one at least each.
  std::uint64_t declared_bytes(const TrackTables& tables) {
    // Sound of one frame per sample (uncompressed, or QuickTime's compressed
    // sound counted in frames) is indexed by pieces of its chunks: at most
    // one per 160 frames, and one more per chunk.
    std::uint64_t pieces = 0;
    each_chunk_run(tables, [&](std::uint64_t chunks, std::uint64_t frames) {
      pieces = add_bytes(pieces, times_bytes(chunks, frames / 160 + 1));
    });
    // Every other track is indexed by sample: of the size given for all, or
    // of the sizes in the table.
    const std::uint64_t samples = times_bytes(tables.sample_count, std::max<std::uint64_t>(tables.sample_size, 1));
    if (tables.time_entries != 1 || tables.first_duration != 1) return samples;
    // A track no handler names may be taken for sound by its sample
    // description: either way holds.
    return tables.sound == true ? pieces : std::max(pieces, samples);
  }

  // Calls `run(chunks, samples_per_chunk)` for each run of the chunk-to-
  // sample table.
  template <typename Run>
  void each_chunk_run(const TrackTables& tables, Run run) {
    if (!tables.stsc) return;
    std::uint8_t version = 0;
    std::uint32_t flags = 0, entries = 0;
    read_full_header(*tables.stsc, version, flags, entries);
    std::uint8_t entry[12], next[12];
    for (std::uint32_t i = 0; i < entries && bytes_.read(tables.stsc->body + 8 + 12 * std::int64_t{i}, entry, 12); ++i) {
      const std::uint64_t first = big_u32(entry);
      std::uint64_t last = tables.chunk_count + std::uint64_t{1};
      if (i + 1 < entries && bytes_.read(tables.stsc->body + 8 + 12 * (std::int64_t{i} + 1), next, 12))
        last = std::min<std::uint64_t>(last, big_u32(next));
      run(last > first ? last - first : 0, big_u32(entry + 4));
    }
  }

  void fragment(const Box& moof) {
    std::uint64_t declared = 0;
    bool consistent = true;
    each_box(moof.body, moof.end, [&](const Box& box) {
      if (is_type(box, {"traf"})) return track_fragment(box, declared, consistent);
      if (!is_type(box, {"mfhd"})) leave_unread(box);
    });
    if (consistent && declared <= budget_) {
      budget_ -= declared;
      return;
    }
    leave_unread(moof);
    note("a fragment at byte " + std::to_string(moof.at) + " declares more samples than the file holds");
  }

  void track_fragment(const Box& traf, std::uint64_t& declared, bool& consistent) {
    std::uint32_t default_size = 0;
    each_box(traf.body, traf.end, [&](const Box& box) {
      std::uint8_t version = 0;
      std::uint32_t flags = 0, value = 0;
      if (is_type(box, {"tfhd"})) {
        // The track's id, then optional fields; 0x10 is the default size.
        if (!read_full_header(box, version, flags, value)) return;
        const auto found = default_sample_size_.find(value);
        if (found != default_sample_size_.end()) default_size = found->second;
        if (flags & 0x10) {
          const std::int64_t at = box.body + 8 + ((flags & 0x1) ? 8 : 0) + ((flags & 0x2) ? 4 : 0) + ((flags & 0x8) ? 4 : 0);
          std::uint8_t size[4];
          if (at <= box.end - 4 && bytes_.read(at, size, 4)) default_size = big_u32(size);
        }
      } else if (is_type(box, {"trun"})) {
        if (!read_full_header(box, version, flags, value)) {
          consistent = false;
          return;
        }
        const std::uint64_t optional = ((flags & 0x1) ? 4 : 0) + ((flags & 0x4) ? 4 : 0);
        const std::uint64_t per_sample = 4 * (((flags >> 8) & 1) + ((flags >> 9) & 1) + ((flags >> 10) & 1) + ((flags >> 11) & 1));
        if (!table_fits(box, 8 + optional, value, per_sample)) consistent = false;
        const std::uint64_t each = (flags & 0x200) ? 1 : std::max<std::uint64_t>(default_size, 1);
        declared = add_bytes(declared, times_bytes(value, each));
      } else if (!is_type(box, {"tfdt"})) {
        leave_unread(box);
      }
    });
  }

  // User data: only its tag list, if any, is read.
  void user_data(const Box& udta) {
    each_box(udta.body, udta.end, [&](const Box& box) {
      if (is_type(box, {"meta"})) return metadata(box);
      leave_tag_unread(box);
    });
  }

  // A metadata box's children begin with its handler box, after a version
  // and flags or not: found by the handler's type, as the demuxer does.
  void metadata(const Box& meta) {
    std::uint8_t tag[4];
    std::int64_t at = meta.body;
    while (at <= meta.end - 8 && bytes_.read(at + 4, tag, 4) && std::memcmp(tag, "hdlr", 4) != 0) at += 4;
    if (at > meta.end - 8) return;
    each_box(at, meta.end, [&](const Box& box) {
      if (is_type(box, {"ilst"})) return tag_list(box);
      if (!is_type(box, {"hdlr"})) return leave_unread(box);
      if (in_track_) handler(box, *in_track_);  // a track's metadata handler names its kind too
    });
  }

  void tag_list(const Box& ilst) {
    each_box(ilst.body, ilst.end, [&](const Box& box) {
      if (!is_gapless_item(box)) leave_tag_unread(box);
    });
  }

  // A "----" item named "iTunSMPB": the encoder's delay and padding.
  bool is_gapless_item(const Box& item) {
    if (!is_type(item, {"----"})) return false;
    bool named = false;
    each_box(item.body, item.end, [&](const Box& box) {
      char name[8];
      if (is_type(box, {"name"}) && box.end - box.body == 12 &&
          bytes_.read(box.body + 4, reinterpret_cast<std::uint8_t*>(name), 8))
        named = std::memcmp(name, "iTunSMPB", 8) == 0;
    });
    return named;
  }

  void note(const std::string& what) {
    if (view_.cut_reason.empty()) view_.cut_reason = what;
  }

  FileBytes& bytes_;
  DecoderView& view_;
  std::uint64_t budget_;  // the file's bytes that no track or fragment has claimed yet
  int depth_ = 0;
  TrackTables* in_track_ = nullptr;  // the track being walked
  std::map<std::uint32_t, std::uint32_t> default_sample_size_;  // by track id, from "trex"
};

}  // namespace

void view_mp4_boxes(FileBytes& bytes, std::int64_t start, DecoderView& view) { Mp4Walk(bytes, view).top(start); }

}  // namespace morvane
