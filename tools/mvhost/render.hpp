#pragma once
// Rendering a note script through a hosted plug-in, block by block, and
// writing the result as a WAV file.
#include <cstdint>
#include <string>
#include <vector>

#include "mvhost/hosted_plugin.hpp"

namespace mvhost {

struct ScriptNote {
  std::uint64_t time = 0;  // absolute sample
  bool on = true;
  std::uint8_t note = 60;
};

// Items "TIME:on:NOTE" or "TIME:off:NOTE" separated by commas or blanks;
// TIME is a sample index, or seconds when it ends in "s". Empty on error,
// with `error` set.
std::vector<ScriptNote> parse_note_script(const std::string& text, double sample_rate,
                                          std::string& error);

// Runs `frames` samples in blocks of `block`; notes go into the block they
// fall in, at their offset. One vector per channel.
std::vector<std::vector<float>> render(HostedPlugin& plugin, std::uint32_t channels,
                                       std::uint32_t block, std::uint64_t frames,
                                       const std::vector<ScriptNote>& notes,
                                       const HostTransport& transport);

// 32-bit float WAV. False with `error` on failure; written to a temporary
// file first and renamed, so an existing file is never left half-written.
bool write_wav(const std::string& path, const std::vector<std::vector<float>>& channels,
               std::uint32_t sample_rate, std::string& error);

}  // namespace mvhost
