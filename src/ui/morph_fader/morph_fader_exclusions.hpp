#pragma once
// The morph keys that the editor's morph leaves alone, as the `morphex` text
// lists them. The text changes behind the editor's back (a preset load, a
// project restore, the Settings window's Save), so the editor keeps a watch
// that parses it again whenever it differs from the text last parsed.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"

#include <string>

namespace morvane::ui {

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
