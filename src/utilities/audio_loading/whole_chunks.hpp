#pragma once
// WAV (RIFF, RIFX, RF64, BW64) and AIFF files are lists of chunks, each with
// its size up front. The decoder's demuxers allocate a metadata chunk's
// declared size before they read it, so one broken size (up to 4 GiB) in a
// file of a few kilobytes takes gigabytes and seconds on the loading
// thread. No chunk but the audio data may run past the end of the file:
// the decoder is shown the file up to the first one that does.
#include "platform/input_file.hpp"

#include <cstdint>

namespace morvane {

// The offset where the file's whole chunks end: the start of the first
// chunk, other than the audio data, whose declared size runs past the end
// of the file, or the file's size when there is none (and for any file that
// is not of these kinds). The file's position is left undefined.
std::int64_t whole_chunks_end(platform::InputFile& file, std::int64_t file_size);

}  // namespace morvane
