/*
 * Converts between the `morphex` JSON array of excluded morph keys and a set, and caches the
 * parse. MorphExclusionsWatch::current reparses the parameter's text only when it differs from the
 * text it parsed last.
 */
#include "ui/morph_fader_exclusions.hpp"

#include "utilities/json/reader.hpp"
#include "utilities/json/writer.hpp"

namespace morvane::ui {

MorphExclusions parse_morph_exclusions(std::string_view morphex) {
  json::Reader reader(morphex);
  MorphExclusions keys;
  if (!reader.begin_array()) return {};
  for (;;) {
    auto more = reader.next_element();
    // Any malformed element or trailing text discards the keys read so far, returning empty rather
    // than partial.
    if (!more) return {};
    if (!more.value()) break;
    auto key = reader.read_string();
    if (!key) return {};
    keys.insert(std::move(key).value());
  }
  if (!reader.end_array() || !reader.finish()) return {};
  return keys;
}

std::string morph_exclusions_json(const MorphExclusions& exclusions) {
  std::string out = "[";
  for (const auto& key : exclusions) {
    // Before the first key `out` holds only "[", so a size above 1 means a comma is due.
    if (out.size() > 1) out += ',';
    json::append_quoted(out, key);
  }
  return out + "]";
}

const MorphExclusions& MorphExclusionsWatch::current(const GrainParams& params) {
  std::string text = params.morphex->read();
  if (!parsed_ || text != text_) {
    exclusions_ = parse_morph_exclusions(text);
    text_ = std::move(text);
    parsed_ = true;
  }
  return exclusions_;
}

}  // namespace morvane::ui
