/*
 * Maps an output channel count to its display name and CLAP port type, and checks by linear search
 * whether a count is among the offered ones.
 */
#include "framework/wrapper/audio_layouts.hpp"

#include <algorithm>

#include "framework/clap/clap_abi.hpp"

namespace morvane::wrapper {

std::string layout_name(std::uint32_t channel_count) {
  if (channel_count == 1) return "Mono";
  if (channel_count == 2) return "Stereo";
  // Other counts, zero included, get a numbered name such as "6 Channels".
  return std::to_string(channel_count) + " Channels";
}

const char* clap_port_type(std::uint32_t channel_count) {
  if (channel_count == 1) return kClapPortMono;
  if (channel_count == 2) return kClapPortStereo;
  return nullptr;
}

bool offers_channel_count(std::span<const std::uint32_t> counts, std::uint32_t channel_count) {
  return std::find(counts.begin(), counts.end(), channel_count) != counts.end();
}

}  // namespace morvane::wrapper
