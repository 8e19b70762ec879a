#pragma once
// Writes small WAV files for the loading tests.
#include "support/temp_folder.hpp"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace morvane::testing {

struct WavSpec {
  std::uint16_t format = 1;  // 1 integer PCM, 3 float
  std::uint16_t channels = 1;
  std::uint32_t rate = 48000;
  std::uint16_t bits = 16;
};

inline void put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// `samples` are interleaved raw values (integers, or float bit patterns for
// format 3). `declared_data` overrides the data chunk's stated length.
inline std::string wav_bytes(const WavSpec& spec, const std::vector<std::int64_t>& samples,
                             std::int64_t declared_data = -1) {
  const int width = spec.bits / 8;
  std::string data;
  for (auto s : samples) put(data, static_cast<std::uint32_t>(s), width);
  std::string out = "RIFF";
  put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, spec.format, 2);
  put(out, spec.channels, 2);
  put(out, spec.rate, 4);
  put(out, spec.rate * spec.channels * width, 4);
  put(out, spec.channels * width, 2);
  put(out, spec.bits, 2);
  out += "data";
  put(out, static_cast<std::uint32_t>(declared_data >= 0 ? declared_data : static_cast<std::int64_t>(data.size())), 4);
  return out + data;
}

inline std::int64_t float_bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace morvane::testing
