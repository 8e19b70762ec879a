#pragma once
// WAV (RIFF, RIFX, RF64, BW64) and AIFF files are lists of chunks, each with
// its size up front. The decoder's demuxers allocate a metadata chunk's
// declared size before they read it, so one broken size (up to 4 GiB) in a
// file of a few kilobytes takes gigabytes and seconds on the loading
// thread. No chunk but the audio data may run past the end of the file:
// the decoder is shown the file up to the first one that does. Chunks the
// audio does not need (tags, comments, cue points, pictures in ID3 chunks)
// are renamed to padding, which the demuxers skip.
#include "utilities/audio_loading/decoder_view.hpp"
#include "utilities/audio_loading/file_bytes.hpp"

#include <cstdint>

namespace morvane {

// When the twelve bytes `head` at `start` open a WAV or AIFF file: walks its
// chunks into `view` and gives true. Otherwise false, and `view` is as it was.
bool view_chunks(FileBytes& bytes, std::int64_t start, const std::uint8_t* head, DecoderView& view);

}  // namespace morvane
