/*
 * Decides which demuxers are allowed for pool files, and builds the list of every audio decoder in
 * the linked library.
 */
#include "utilities/audio_loading/decoder_whitelists.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace morvane {

namespace {

// A demuxer's first name: "mov" of "mov,mp4,m4a,3gp,3g2,mj2".
std::string_view first_name(std::string_view name) { return name.substr(0, name.find(',')); }

}  // namespace

// Only the first of a demuxer's comma-separated names is compared; "mov" covers MP4 and M4A.
bool is_pool_demuxer(std::string_view name) {
  const std::string_view first = first_name(name);
  for (const char* pool : {"wav", "aiff", "flac", "mp3", "mov"})
    if (first == pool) return true;
  return false;
}

bool is_mp4_demuxer(std::string_view name) { return first_name(name) == "mov"; }

const std::string& audio_decoder_names() {
  // The list is built once, on the first call, and is in the library's iteration order.
  static const std::string names = [] {
    std::string list;
    void* state = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&state)) {
      if (codec->type != AVMEDIA_TYPE_AUDIO || !av_codec_is_decoder(codec)) continue;
      if (!list.empty()) list += ',';
      list += codec->name;
    }
    return list;
  }();
  return names;
}

}  // namespace morvane
