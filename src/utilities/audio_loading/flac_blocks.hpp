#pragma once
// A FLAC file's metadata blocks: the decoder needs only STREAMINFO. The
// others (comments, pictures, cue sheets, seek tables) are shown to it as
// padding, which it skips; a block whose size runs past the end of the file
// ends the file there.
#include "utilities/audio_loading/decoder_view.hpp"
#include "utilities/audio_loading/file_bytes.hpp"

#include <cstdint>

namespace morvane {

// `at`: the first block header, right after "fLaC".
void view_flac_blocks(FileBytes& bytes, std::int64_t at, DecoderView& view);

}  // namespace morvane
