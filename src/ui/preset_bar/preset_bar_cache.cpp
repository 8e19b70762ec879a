/*
 * Shortens texts to a width one whole UTF-8 character at a time and keeps each result per text and
 * width.
 */
#include "ui/preset_bar/preset_bar_cache.hpp"

namespace morvane::ui {
namespace {

// Where the text's last character starts (UTF-8: continuation bytes are
// 10xxxxxx), so a cut never splits one.
std::size_t last_character_start(std::string_view text) {
  // Steps back over at most three continuation bytes; callers must pass a non-empty text, since
  // size() - 1 would wrap on an empty one.
  std::size_t i = text.size() - 1;
  for (int back = 0; back < 3 && i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++back) --i;
  return i;
}

}  // namespace

std::string shorten_to_width(std::string_view text, float max_width, const TextWidth& width_of) {
  if (width_of(text) <= max_width) return std::string(text);
  std::string_view kept = text;
  while (!kept.empty()) {
    // Each pass drops one character, e.g. "Bright Pad" tries "Bright Pa...", then "Bright P...",
    // until one fits.
    kept = kept.substr(0, last_character_start(kept));
    std::string candidate = std::string(kept) + "...";
    if (width_of(candidate) <= max_width) return candidate;
  }
  return "...";
}

const std::string& ShortenCache::get(std::string_view text, float max_width, const TextWidth& width_of) {
  auto key = std::make_pair(std::string(text), max_width);
  if (auto found = results_.find(key); found != results_.end()) return found->second;
  // When full the whole map is cleared, which also ends the validity of references returned
  // earlier.
  if (results_.size() >= kLimit) results_.clear();
  return results_.emplace(std::move(key), shorten_to_width(text, max_width, width_of)).first->second;
}

}  // namespace morvane::ui
