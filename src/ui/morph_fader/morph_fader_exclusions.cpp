/*
 * Caches the exclusions parsed from the `morphex` text, parsing again only on the first call or
 * after the text changes.
 */
#include "ui/morph_fader/morph_fader_exclusions.hpp"


namespace morvane::ui {

const MorphExclusions& MorphExclusionsWatch::current(const GrainParams& params) {
  std::string text = params.morphex->read();
  if (!parsed_ || text != text_) {
    exclusions_ = morph_exclusions_from_json(text);
    text_ = std::move(text);
    parsed_ = true;
  }
  return exclusions_;
}

}  // namespace morvane::ui
