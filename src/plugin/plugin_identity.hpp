#pragma once
// Morvane as hosts see it: names, ids, categories, the 36 output layouts and
// the note input.
#include <array>
#include <cstdint>

#include "base/version.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane {

inline constexpr const char* plugin_name = "Morvane";
inline constexpr const char* plugin_vendor = "Brenvolt";
inline constexpr const char* plugin_version = kVersionText;
inline constexpr const char* plugin_clap_id = "com.brenvolt.morvane";
inline constexpr const char* plugin_description = "Advanced file-based sound particles";
inline constexpr const char* plugin_url = "https://www.brenvolt.com";
inline constexpr const char* plugin_email = "contact@brenvolt.com";
inline constexpr const char* plugin_note_input_name = "Note Input";
// The VST3 class id as text; on Linux its bytes are handed over in this order.
inline constexpr const char* plugin_vst3_class_text = "morvane_vst_plug";

// The main output channel counts, in offering order; the first is the default.
inline constexpr std::array<std::uint32_t, 36> output_channel_counts = {
    2,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 40, 48, 56, 64};

// Built at the first call (never at library load) and kept.
const wrapper::PluginDefinition& plugin_definition();

}  // namespace morvane
