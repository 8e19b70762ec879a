/*
 * Parses a RIFF/WAVE image held in memory. open checks the 12-byte header and walks the chunks to
 * the data chunk, decoding and validating each fmt chunk it meets on the way. It returns a reader
 * with the header, a span over the data bytes that are present, and the declared length. The
 * reader only points into the bytes, so the buffer must outlive it. Each accessor checks again
 * that the data is complete and a whole number of samples, and fails with the truncation message
 * otherwise.
 */
#include "utilities/audio_loading/wav_reader.hpp"

#include <cstring>

namespace morvane {

namespace {

constexpr char kTruncated[] = "failed to fill whole buffer";

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

Result<WavReader> WavReader::open(std::span<const std::uint8_t> bytes) {
  // 12 bytes: the RIFF tag, a size field that is never read, and the WAVE tag.
  if (bytes.size() < 12) return failure(kTruncated);
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0) return failure("no RIFF tag found");
  if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return failure("no WAVE tag found");

  std::size_t pos = 12;
  bool have_format = false;
  WavHeader header;
  for (;;) {
    // Every advance of pos is checked against the size first, so this subtraction cannot wrap.
    if (bytes.size() - pos < 8) return failure(kTruncated);
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::size_t length = u32(chunk + 4);
    pos += 8;
    // A later fmt chunk overwrites an earlier one; the last one before data counts.
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return failure("invalid fmt chunk size");
      if (bytes.size() - pos < length) return failure(kTruncated);
      const std::uint8_t* f = bytes.data() + pos;
      std::uint16_t tag = u16(f);
      header.channels = u16(f + 2);
      header.sample_rate = u32(f + 4);
      // The byte rate at offset 8 is skipped.
      header.block_align = u16(f + 12);
      header.bits_per_sample = u16(f + 14);
      if (tag == kFormatExtensible) {
        if (length < 40) return failure("invalid extensible fmt chunk size");
        tag = u16(f + 24);  // the first two bytes of the sub-format GUID
      }
      if (tag == kFormatPcm)
        header.format = WavSampleFormat::Int;
      else if (tag == kFormatFloat)
        header.format = WavSampleFormat::Float;
      else
        return failure("unsupported wav format tag " + std::to_string(tag));
      if (header.channels == 0) return failure("invalid number of channels");
      const int bits = header.bits_per_sample;
      const bool int_ok = header.format == WavSampleFormat::Int && bits >= 8 && bits <= 32 && bits % 8 == 0;
      const bool float_ok = header.format == WavSampleFormat::Float && bits == 32;
      if (!int_ok && !float_ok) return failure("unsupported bits per sample: " + std::to_string(bits));
      // For example, stereo 24-bit data needs a block align of 6.
      if (header.block_align != header.channels * (bits / 8)) return failure("invalid block align");
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return failure("missing fmt chunk");
      // A length past the end of the file is accepted with the bytes present; every accessor then
      // fails because fewer bytes are present than declared.
      const std::size_t present = std::min(length, bytes.size() - pos);
      return WavReader(header, bytes.subspan(pos, present), length);
    }
    // Chunks are padded to an even length.
    const std::size_t skip = length + (length & 1);
    if (bytes.size() - pos < skip) return failure(kTruncated);
    pos += skip;
  }
}

Result<std::vector<std::int32_t>> WavReader::read_int_samples() const {
  if (header_.format != WavSampleFormat::Int) return failure("the file holds float samples");
  const std::size_t width = header_.bits_per_sample / 8;
  if (data_.size() < declared_ || data_.size() % width != 0) return failure(kTruncated);
  std::vector<std::int32_t> samples(data_.size() / width);
  const std::uint8_t* p = data_.data();
  for (auto& s : samples) {
    std::uint32_t raw = 0;
    for (std::size_t b = 0; b < width; ++b) raw |= static_cast<std::uint32_t>(p[b]) << (8 * b);
    p += width;
    if (width == 1) {
      // For example, 0 becomes -128 and 255 becomes 127.
      s = static_cast<std::int32_t>(raw) - 128;  // 8-bit data is unsigned
    } else {
      const unsigned shift = 32 - 8 * static_cast<unsigned>(width);
      s = static_cast<std::int32_t>(raw << shift) >> shift;
    }
  }
  return samples;
}

Result<std::span<const std::uint8_t>> WavReader::sample_bytes() const {
  const std::size_t width = header_.bits_per_sample / 8;
  // There is no format check here: float data passes with a width of 4.
  if (data_.size() < declared_ || data_.size() % width != 0) return failure(kTruncated);
  return data_;
}

Result<std::vector<float>> WavReader::read_float_samples() const {
  if (header_.format != WavSampleFormat::Float) return failure("the file holds integer samples");
  if (data_.size() < declared_ || data_.size() % 4 != 0) return failure(kTruncated);
  std::vector<float> samples(data_.size() / 4);
  // An empty data chunk leaves both pointers null, which memcpy may not be given.
  if (!samples.empty()) std::memcpy(samples.data(), data_.data(), samples.size() * 4);
  return samples;
}

}  // namespace morvane
