#pragma once
// The morph keys that the editor's morph leaves alone, as the `morphex` text
// lists them. The text changes behind the editor's back (a preset load, a
// project restore, the Settings window's Save), so the editor keeps a watch
// that parses it again whenever it differs from the text last parsed.
#include "plugin/grain_params.hpp"

#include <set>
#include <string>
#include <string_view>

namespace morvane::ui {

// Membership means excluded. Texts that name no morph key exclude nothing.
using MorphExclusions = std::set<std::string, std::less<>>;

// The strings of a JSON array of strings, each once; empty when the text is
// not one (an empty text included).
MorphExclusions parse_morph_exclusions(std::string_view morphex);

// The JSON array the `morphex` field stores: compact, in the set's order.
std::string morph_exclusions_json(const MorphExclusions& exclusions);

class MorphExclusionsWatch {
 public:
  // The exclusions of the current `morphex` text; parsed again only when
  // the text differs from the one parsed last time.
  const MorphExclusions& current(const GrainParams& params);

 private:
  bool parsed_ = false;
  std::string text_;
  MorphExclusions exclusions_;
};

}  // namespace morvane::ui
