/*
 * Splits the editor text into byte ranges with a colour class each, and maps a class to its
 * colour. toml_sections walks the text line by line, handing each line's content to colour_content
 * and then adding the line break. colour_content picks a comment, a plain line, or a key followed
 * by a value. colour_value splits that value into brackets, number runs and single characters.
 * Each range starts where the one before ended, so the sections cover the text with no gap or
 * overlap. An empty line gives an empty Plain section followed by its break.
 */
#include "ui/toml_editor/toml_layout.hpp"

#include "utilities/text/utf8.hpp"

namespace morvane::ui {
namespace {

// The minus sign and the dot count as number characters, so "-1.5" is one Number run, and so is a
// lone "-" or ".".
bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The line feed is absent because lines are already split on it before this is used.
bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

void add(std::vector<TomlSection>& out, std::size_t begin, std::size_t end, TomlClass kind) {
  out.push_back({begin, end, kind});
}

void colour_value(std::vector<TomlSection>& out, std::string_view text, std::size_t pos, std::size_t end) {
  while (pos < end) {
    char c = text[pos];
    if (c == '[' || c == ']') {
      add(out, pos, pos + 1, TomlClass::Bracket);
      ++pos;
    } else if (is_number_char(c)) {
      std::size_t run = pos;
      while (run < end && is_number_char(text[run])) ++run;
      add(out, pos, run, TomlClass::Number);
      pos = run;
    } else {
      // One character: a whole UTF-8 sequence (a stray byte alone).
      std::size_t length = text::utf8_sequence_length(text.substr(0, end), pos);
      if (length == 0) length = 1;
      add(out, pos, pos + length, TomlClass::Plain);
      pos += length;
    }
  }
}

void colour_content(std::vector<TomlSection>& out, std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t first = begin;
  while (first < end && is_leading_blank(text[first])) ++first;
  if (first < end && text[first] == '#') {
    add(out, begin, end, TomlClass::Comment);
    return;
  }
  // Searching in substr(0, end) keeps the search inside this line, so an '=' on a later line gives
  // npos here.
  std::size_t equals = text.substr(0, end).find('=', begin);
  if (equals == std::string_view::npos) {
    add(out, begin, end, TomlClass::Plain);
    return;
  }
  std::size_t value = equals + 1;
  while (value < end && text[value] == ' ') ++value;
  add(out, begin, equals, TomlClass::Key);
  add(out, equals, value, TomlClass::Plain);
  colour_value(out, text, value, end);
}

}  // namespace

std::vector<TomlSection> toml_sections(std::string_view text) {
  std::vector<TomlSection> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t feed = text.find('\n', pos);
    // Text without a final line feed ends with content and no line-break section; empty text gives
    // no sections at all.
    if (feed == std::string_view::npos) {
      colour_content(out, text, pos, text.size());  // a final carriage return stays in the content
      break;
    }
    // A carriage return before the line feed goes to the break. For "x\r\n" the content is 0..1
    // and the break is 1..3; the feed > pos test avoids reading before a line that is only "\n".
    std::size_t content_end = feed > pos && text[feed - 1] == '\r' ? feed - 1 : feed;
    colour_content(out, text, pos, content_end);
    add(out, content_end, feed + 1, TomlClass::LineBreak);
    pos = feed + 1;
  }
  return out;
}

Color32 toml_colour(TomlClass kind) {
  switch (kind) {
    case TomlClass::Comment:
    case TomlClass::Bracket:
      return {168, 153, 132};
    case TomlClass::Key:
      return {231, 138, 78};
    case TomlClass::Number:
      return {125, 174, 163};
    case TomlClass::LineBreak:
      return {160, 160, 160};
    case TomlClass::Plain:
      break;
  }
  // Plain leaves the switch and shares this default colour.
  return {211, 198, 170};
}

}  // namespace morvane::ui
