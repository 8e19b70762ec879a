/*
 * Reads and writes the text forms of the applied settings and keeps the range rule for max voices,
 * handing number and JSON parsing to shared helpers.
 */
#include "ui/settings/applied_settings.hpp"

#include "utilities/json/writer.hpp"
#include "utilities/text/number_reading.hpp"

#include <algorithm>

namespace morvane::ui {

AppliedSettings read_morph_exclusions(const GrainParams& params) {
  return {std::nullopt, morph_exclusions_from_json(params.morphex->read())};
}

std::string morph_exclusions_json(const MorphExclusions& exclusions) {
  std::string out = "[";
  for (const auto& key : exclusions) {
    // A comma goes before every key but the first, since out is only "[" until a key has been
    // appended.
    if (out.size() > 1) out += ',';
    json::append_quoted(out, key);
  }
  return out + "]";
}

std::optional<std::uint32_t> read_override_number(std::string_view text) { return text::parse_u32(text); }

// For example, 0 becomes 1, 800 becomes 500 and 64 stays 64.
std::uint32_t clamp_max_voices(std::uint32_t voices) { return std::clamp<std::uint32_t>(voices, 1, 500); }

}  // namespace morvane::ui
