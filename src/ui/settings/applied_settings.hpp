#pragma once
// The settings in force (the max-voices override, kept per user, and the
// morph exclusions, kept in the project's `morphex` field) and their text
// forms.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ui {

struct AppliedSettings {
  std::optional<std::uint32_t> max_voices_override;
  MorphExclusions morph_exclusions;
  bool operator==(const AppliedSettings&) const = default;
};

// The exclusions of the current `morphex` text (none when it is not a JSON
// array of texts); no override.
AppliedSettings read_morph_exclusions(const GrainParams& params);
// Compact: ["gain","pan"]; [] when empty.
std::string morph_exclusions_json(const MorphExclusions& exclusions);

// An override as typed or stored: an optional "+", then decimal digits only,
// within 32 bits unsigned.
std::optional<std::uint32_t> read_override_number(std::string_view text);
// Max Voices takes 1 .. 500.
std::uint32_t clamp_max_voices(std::uint32_t voices);

inline constexpr const char* kMaxVoicesOverrideKey = "max_voices_override";

}  // namespace morvane::ui
