#pragma once
// The decoder's formats and codecs that pool files may use. Only the
// containers of the six pool extensions are read (the Windows build carries
// no others), and only audio decoders open: content of another kind under a
// pool extension (a picture, a video) is refused, not decoded.
#include <string>
#include <string_view>

namespace morvane {

// `name` is a demuxer's name as the decoder gives it ("mov,mp4,m4a,...").
bool is_pool_demuxer(std::string_view name);
bool is_mp4_demuxer(std::string_view name);

// Every audio decoder of the linked library, comma-separated: the decoder
// list that a format context opens only from.
const std::string& audio_decoder_names();

}  // namespace morvane
