#pragma once
// Names and port types the framework gives the offered output layouts.
#include <cstdint>
#include <span>
#include <string>

namespace morvane::wrapper {

std::string layout_name(std::uint32_t channel_count);
// "mono" / "stereo" for CLAP, null for other counts.
const char* clap_port_type(std::uint32_t channel_count);
bool offers_channel_count(std::span<const std::uint32_t> counts, std::uint32_t channel_count);
inline constexpr const char* kMainOutputName = "Main Output";

}  // namespace morvane::wrapper
