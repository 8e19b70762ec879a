#pragma once
// A small RIFF/WAVE reader over bytes in memory: PCM integer (8 to 32 bits)
// and IEEE float (32 bits), plain or in the extensible form.
#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace morvane {

enum class WavSampleFormat { Int, Float };

struct WavHeader {
  WavSampleFormat format = WavSampleFormat::Int;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint16_t block_align = 0;
};

class WavReader {
 public:
  // Reads the header; fails on anything that is not a WAV file we can read.
  static Result<WavReader> open(std::span<const std::uint8_t> bytes);

  const WavHeader& header() const { return header_; }

  // All samples in interleaved order as signed integers of the stated width;
  // fails when the data ends before the length its chunk gives.
  Result<std::vector<std::int32_t>> read_int_samples() const;
  // All samples of a 32-bit float file.
  Result<std::vector<float>> read_float_samples() const;

  // The data chunk's bytes, checked to be complete, for conversions that go
  // straight to floats.
  Result<std::span<const std::uint8_t>> sample_bytes() const;

 private:
  WavReader(WavHeader header, std::span<const std::uint8_t> data, std::size_t declared)
      : header_(header), data_(data), declared_(declared) {}

  WavHeader header_;
  std::span<const std::uint8_t> data_;  // the data chunk's bytes that are present
  std::size_t declared_;                // the data chunk's stated length
};

}  // namespace morvane
