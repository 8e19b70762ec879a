#pragma once
// The colouring of the Pitch Quantization text: the whole text as coloured
// sections in text order, which together are exactly the text (so cursor
// positions in the text field match). All sections are monospace 14.
#include "ui/toolkit/colour.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvane::ui {

enum class TomlClass { Comment, Key, Plain, Bracket, Number, LineBreak };

struct TomlSection {
  std::size_t begin = 0, end = 0;  // byte range of the text
  TomlClass kind = TomlClass::Plain;
  bool operator==(const TomlSection&) const = default;
};

inline constexpr float kTomlFontSize = 14;

// Lines end after each line feed; a line's line feed (with the carriage
// return before it) is one line-break section. A line whose first non-blank
// is "#" is one comment section; a line with "=" is the key (up to the first
// "="), "=" with the blanks after it, then the value walked character by
// character (brackets, runs of digits, "-" and "." as numbers, every other
// UTF-8 character a section of its own); any other line is one plain section.
std::vector<TomlSection> toml_sections(std::string_view text);

Color32 toml_colour(TomlClass kind);

}  // namespace morvane::ui
