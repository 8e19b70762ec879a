#include "utilities/audio_loading/ffmpeg_decoder.hpp"

#include "platform/input_file.hpp"
#include "platform/os_error.hpp"
#include "platform/utf8_path.hpp"
#include "utilities/audio_loading/resampler.hpp"
#include "utilities/audio_loading/sample_frames.hpp"
#include "utilities/audio_loading/source_rate.hpp"
#include "utilities/audio_loading/decoder_view.hpp"
#include "utilities/audio_loading/decoder_whitelists.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace morvane {

namespace {

constexpr int kReadBufferSize = 65536;

std::string av_error_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The file as the demuxer sees it: its bytes up to the view's end, with the
// view's patches over them (decoder_view.hpp). The file's errors come as
// negated errno values, which is what AVERROR makes.
struct ViewedSource {
  platform::InputFile file;
  DecoderView view;
  std::int64_t position = 0;
};

int read_packet(void* opaque, std::uint8_t* buffer, int size) {
  auto* source = static_cast<ViewedSource*>(opaque);
  const std::int64_t left = source->view.end - source->position;
  if (left <= 0) return AVERROR_EOF;
  const std::int64_t n = source->file.read(buffer, static_cast<std::size_t>(std::min<std::int64_t>(size, left)));
  if (n < 0) return static_cast<int>(n);
  source->view.apply(source->position, buffer, static_cast<std::size_t>(n));
  source->position += n;
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
  auto* source = static_cast<ViewedSource*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return source->view.end;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? source->position : source->view.end;
  const std::int64_t reached = source->file.seek(base + offset, SEEK_SET);
  if (reached >= 0) source->position = reached;
  return reached;
}

// The file's kind, from its bytes after its leading tags (as the decoder's
// own probe looks past them; one that sees the tags alone, when they are
// larger than what it reads, guesses by the name only). Reads growing
// lengths until a kind is sure, as the decoder's own probe does.
const AVInputFormat* probe_format(ViewedSource& source, const std::string& hint) {
  constexpr std::int64_t kMaxProbe = 1 << 20;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t length = 2048;; length *= 2) {
    const std::int64_t wanted = std::min({length, kMaxProbe, source.view.end - source.view.start});
    buffer.assign(static_cast<std::size_t>(std::max<std::int64_t>(wanted, 0)) + AVPROBE_PADDING_SIZE, 0);
    std::int64_t got = 0;
    if (wanted > 0 && source.file.seek(source.view.start, SEEK_SET) == source.view.start) {
      while (got < wanted) {
        const std::int64_t n = source.file.read(buffer.data() + got, static_cast<std::size_t>(wanted - got));
        if (n <= 0) break;
        got += n;
      }
      source.view.apply(source.view.start, buffer.data(), static_cast<std::size_t>(got));
    }
    AVProbeData probe{hint.c_str(), buffer.data(), static_cast<int>(got), nullptr};
    const bool last = got < length || length >= kMaxProbe;
    int score = last ? 0 : AVPROBE_SCORE_RETRY;
    if (const AVInputFormat* format = av_probe_input_format2(&probe, 1, &score)) return format;
    if (last) return nullptr;
  }
}

struct IoContextFree {
  void operator()(AVIOContext* io) const {
    if (!io) return;
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// One sample of any of ffmpeg's sample formats as a float.
float sample_at(const AVFrame* frame, int channel, int index) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const bool planar = av_sample_fmt_is_planar(format);
  const std::uint8_t* plane = frame->extended_data[planar ? channel : 0];
  const int at = planar ? index : index * channels + channel;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return (static_cast<float>(plane[at]) - 128.0f) / 128.0f;
    case AV_SAMPLE_FMT_S16: return static_cast<float>(reinterpret_cast<const std::int16_t*>(plane)[at]) / 32768.0f;
    case AV_SAMPLE_FMT_S32:
      return static_cast<float>(static_cast<double>(reinterpret_cast<const std::int32_t*>(plane)[at]) / 2147483648.0);
    case AV_SAMPLE_FMT_S64:
      return static_cast<float>(static_cast<double>(reinterpret_cast<const std::int64_t*>(plane)[at]) / 9223372036854775808.0);
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(plane)[at];
    case AV_SAMPLE_FMT_DBL: return static_cast<float>(reinterpret_cast<const double*>(plane)[at]);
    default: return 0.0f;
  }
}

// Appends one decoded frame: two channels are mixed down, any other count is
// taken as it comes.
void append_frame(const AVFrame* frame, std::vector<float>& out) {
  const int channels = frame->ch_layout.nb_channels;
  const int count = frame->nb_samples;
  if (channels == 2) {
    for (int i = 0; i < count; ++i) out.push_back((sample_at(frame, 0, i) + sample_at(frame, 1, i)) * 0.5f);
    return;
  }
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(sample_at(frame, c, i));
}

// Takes every frame the decoder has ready; false (with `error` set) on a
// decoding error.
bool drain_frames(AVCodecContext* codec, AVFrame* frame, std::vector<float>& out, std::string& error) {
  for (;;) {
    int rc = avcodec_receive_frame(codec, frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
      error = "Error decoding packet: " + av_error_text(rc);
      return false;
    }
    append_frame(frame, out);
    av_frame_unref(frame);
  }
}

}  // namespace

AudioResult decode_audio_file(const std::filesystem::path& path, double rate) {
  ViewedSource source;
  if (const int error = source.file.open(path); error != 0) return os_audio_error(error);
  const std::int64_t size = source.file.size();
  if (size < 0) return os_audio_error(static_cast<int>(-size));
  source.view = decoder_view(source.file, size);
  if (!source.view.cut_reason.empty())
    MV_LOG_WARN("morvane::utilities::audio_loading", "{}: {}: left unread", path_text(path),
                source.view.cut_reason);
  if (source.file.seek(0, SEEK_SET) != 0) return AudioError{"Error probing audio file: " + av_error_text(AVERROR(EIO))};

  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferSize));
  if (!buffer) return AudioError{"Error probing audio file: " + av_error_text(AVERROR(ENOMEM))};
  std::unique_ptr<AVIOContext, IoContextFree> io(
      avio_alloc_context(buffer, kReadBufferSize, 0, &source, read_packet, nullptr, seek));
  if (!io) {
    av_free(buffer);
    return AudioError{"Error probing audio file: " + av_error_text(AVERROR(ENOMEM))};
  }

  // The name only serves the probe as a hint through its extension.
  const std::string hint =
      is_valid_utf8(platform::utf8_of(path.extension())) ? platform::utf8_of(path.filename()) : std::string();
  const AVInputFormat* input_format = probe_format(source, hint);
  if (source.file.seek(0, SEEK_SET) != 0) return AudioError{"Error probing audio file: " + av_error_text(AVERROR(EIO))};
  source.position = 0;
  if (!input_format) return AudioError{"Error probing audio file: " + av_error_text(AVERROR_INVALIDDATA)};
  // Content of another kind (a picture, another codec's container), or an
  // MP4 whose first box the view did not know, is not read any further.
  if (!is_pool_demuxer(input_format->name) ||
      (is_mp4_demuxer(input_format->name) != (source.view.kind == ViewKind::Mp4)))
    return AudioError{"Error probing audio file: " + av_error_text(AVERROR_INVALIDDATA)};

  AVFormatContext* raw_format = avformat_alloc_context();
  if (!raw_format) return AudioError{"Error probing audio file: " + av_error_text(AVERROR(ENOMEM))};
  raw_format->pb = io.get();
  raw_format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only audio decoders open, also while the streams are probed: an
  // attached picture is never decoded.
  raw_format->codec_whitelist = av_strdup(audio_decoder_names().c_str());
  if (!raw_format->codec_whitelist) {
    avformat_free_context(raw_format);
    return AudioError{"Error probing audio file: " + av_error_text(AVERROR(ENOMEM))};
  }
  int rc = avformat_open_input(&raw_format, hint.c_str(), input_format, nullptr);
  if (rc < 0) return AudioError{"Error probing audio file: " + av_error_text(rc)};
  std::unique_ptr<AVFormatContext, FormatClose> format(raw_format);
  if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0)
    return AudioError{"Error probing audio file: " + av_error_text(rc)};

  const int stream_index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream_index < 0) return AudioError{"No default track found in audio file"};
  const AVCodecParameters* params = format->streams[stream_index]->codecpar;

  const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
  if (!decoder) return AudioError{"Error creating decoder: " + av_error_text(AVERROR_DECODER_NOT_FOUND)};
  std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
  if (!codec) return AudioError{"Error creating decoder: " + av_error_text(AVERROR(ENOMEM))};
  if ((rc = avcodec_parameters_to_context(codec.get(), params)) < 0)
    return AudioError{"Error creating decoder: " + av_error_text(rc)};
  codec->thread_count = 1;  // decode on the calling thread only
  if ((rc = avcodec_open2(codec.get(), decoder, nullptr)) < 0)
    return AudioError{"Error creating decoder: " + av_error_text(rc)};

  const double source_rate = params->sample_rate > 0 ? params->sample_rate : 44100.0;
  const int channels = params->ch_layout.nb_channels > 0 ? params->ch_layout.nb_channels : 1;
  if (channels > 2) return AudioError{"Unsupported number of channels: " + std::to_string(channels)};
  if (auto refused = unsupported_source_rate(static_cast<std::int64_t>(source_rate))) return *refused;

  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!packet || !frame) return AudioError{"Error decoding packet: " + av_error_text(AVERROR(ENOMEM))};

  std::vector<float> samples;
  std::string error;
  for (;;) {
    rc = av_read_frame(format.get(), packet.get());
    if (rc < 0) {
      // The end of the stream ends the loop quietly; any other error ends it
      // too, but not without a trace.
      if (rc != AVERROR_EOF)
        MV_LOG_WARN("morvane::utilities::audio_loading", "Reading {} stopped early: {}", path_text(path),
                    av_error_text(rc));
      break;
    }
    if (packet->stream_index == stream_index) {
      rc = avcodec_send_packet(codec.get(), packet.get());
      if (rc == AVERROR(EAGAIN)) {  // take what is ready, then hand the packet over again
        if (!drain_frames(codec.get(), frame.get(), samples, error)) return AudioError{error};
        rc = avcodec_send_packet(codec.get(), packet.get());
      }
      if (rc < 0) return AudioError{"Error decoding packet: " + av_error_text(rc)};
      if (!drain_frames(codec.get(), frame.get(), samples, error)) return AudioError{error};
    }
    av_packet_unref(packet.get());
  }
  // Frames the decoder still holds back.
  if (avcodec_send_packet(codec.get(), nullptr) >= 0 && !drain_frames(codec.get(), frame.get(), samples, error))
    return AudioError{error};

  auto resampled = resample_mono(clamp_samples(samples), source_rate, rate);
  if (!resampled) return AudioError{resampled.error()};
  return make_decoded_sample(std::move(resampled).value(), rate);
}

}  // namespace morvane
