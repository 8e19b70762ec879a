#pragma once
// An MP4 (QuickTime) file's boxes as the decoder is shown them. Only the
// boxes that lead to the sound are kept; the rest (tags, cover pictures,
// chapters, tracks of other media, QuickTime metadata keys, compressed
// headers, encryption data) are renamed to "skip", which the demuxer never
// reads (among user data and tags, where it reads unknown kinds as tags:
// to "free", its marker bytes blanked). Of the tag list only the encoder's
// gapless-playback item is kept, since the decoder trims the track's first
// samples by it.
//
// The demuxer builds an index entry for every sample a track's tables
// declare before it reads any of them. A track whose tables claim more
// entries than their boxes hold, come twice, or index samples whose bytes
// the file could not hold is renamed away whole, as is a fragment whose
// runs do the same. What every track and fragment declares together must
// fit in the file. So is a track whose sample description holds a box of
// the movie's structure (tables, a compressed movie): the demuxer would
// read it into the track.
#include "utilities/audio_loading/decoder_view.hpp"
#include "utilities/audio_loading/file_bytes.hpp"

#include <cstdint>

namespace morvane {

// `start`: the first box.
void view_mp4_boxes(FileBytes& bytes, std::int64_t start, DecoderView& view);

}  // namespace morvane
