/*
 * Parses JSON strictly from a borrowed view, advancing one byte index that all methods share.
 * read_value builds a whole Value tree recursively, skip_value checks syntax with an explicit
 * stack, and the begin_*, next_key, next_element, colon and end_* steps let a typed reader pull
 * members itself. enter_container and leave_container keep two pieces of state in step: the
 * remaining depth budget and first_, one flag per open container telling whether a member has been
 * read yet. Every error turns a byte index into a line and column.
 */
#include "utilities/json/reader.hpp"

#include "utilities/general/text_encoding.hpp"
#include "utilities/json/code_point.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace morvane::json {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kUnexpectedEndOfHex = "unexpected end of hex escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kRecursionLimit = "recursion limit exceeded";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives the value of one hex digit, or -1 for any other byte, which the caller reports as an
// invalid escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Reader::Reader(std::string_view text) : text_(text) {}

// Unlike peek, skips no white space: used inside numbers, where a space ends the token.
std::optional<char> Reader::peek_raw() const {
  if (index_ < text_.size()) return text_[index_];
  return std::nullopt;
}

std::optional<char> Reader::peek() {
  while (index_ < text_.size()) {
    char c = text_[index_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
    ++index_;
  }
  return std::nullopt;
}

// For "a\nbc" at index 3, the last line feed is at 1, so start_of_line is 2, the line is 2 and the
// column 1.
Reader::Position Reader::position_of(std::size_t index) const {
  auto before = text_.substr(0, index);
  auto last_feed = before.rfind('\n');
  std::size_t start_of_line = last_feed == std::string_view::npos ? 0 : last_feed + 1;
  auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.begin() + start_of_line, '\n'));
  return {line, index - start_of_line};
}

Error Reader::error_at(std::size_t index, std::string_view message) const {
  auto p = position_of(index);
  return failure(std::string(message) + " at line " + std::to_string(p.line) + " column " +
                 std::to_string(p.column));
}

Error Reader::error(std::string_view message) const { return error_at(index_, message); }

Error Reader::peek_error(std::string_view message) const {
  return error_at(std::min(text_.size(), index_ + 1), message);
}

// The first letter is already taken; running out gives an EOF error, and a wrong letter gives
// "expected ident" just past it.
Status Reader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return error(kEofValue);
    char c = text_[index_++];
    if (c != expected) return error(kExpectedIdent);
  }
  return success();
}

Result<unsigned> Reader::decode_hex_escape() {
  // With fewer than four bytes left the index jumps to the end, so the EOF error is reported
  // there, not mid-escape.
  if (index_ + 4 > text_.size()) {
    index_ = text_.size();
    return error(kEofString);
  }
  unsigned n = 0;
  for (int k = 0; k < 4; ++k) {
    int v = hex_value(text_[index_++]);
    if (v < 0) return error(kInvalidEscape);
    // Four digits build one 16-bit code unit, e.g. "00e9" gives 0xE9.
    n = (n << 4) + static_cast<unsigned>(v);
  }
  return n;
}

Status Reader::parse_escape(std::string& out, bool validate) {
  if (index_ >= text_.size()) return error(kEofString);
  char c = text_[index_++];
  switch (c) {
    case '"': out += '"'; return success();
    case '\\': out += '\\'; return success();
    case '/': out += '/'; return success();
    case 'b': out += '\b'; return success();
    case 'f': out += '\f'; return success();
    case 'n': out += '\n'; return success();
    case 'r': out += '\r'; return success();
    case 't': out += '\t'; return success();
    case 'u': break;
    default: return error(kInvalidEscape);
  }
  MV_TRY_ASSIGN(unsigned n1, decode_hex_escape());
  if (!validate) return success();  // skipped strings only need their syntax checked
  // A low surrogate cannot start a pair; a unit outside D800-DBFF is a whole code point and is
  // appended as is.
  if (n1 >= 0xDC00 && n1 <= 0xDFFF) return error(kLoneSurrogate);
  if (n1 < 0xD800 || n1 > 0xDBFF) {
    append_code_point(out, n1);
    return success();
  }
  for (char expected : {'\\', 'u'}) {
    if (index_ >= text_.size()) return error(kEofString);
    ++index_;
    if (text_[index_ - 1] != expected) return error(kUnexpectedEndOfHex);
  }
  MV_TRY_ASSIGN(unsigned n2, decode_hex_escape());
  if (n2 < 0xDC00 || n2 > 0xDFFF) return error(kLoneSurrogate);
  append_code_point(out, (((n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
  return success();
}

// Called with the opening quote already taken.
Result<std::string> Reader::parse_str(bool validate) {
  std::string out;
  for (;;) {
    // Copies the longest run of plain bytes at once; bytes 0x80 and above pass here and are
    // checked as UTF-8 only once the string is complete.
    std::size_t start = index_;
    while (index_ < text_.size()) {
      auto c = static_cast<unsigned char>(text_[index_]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++index_;
    }
    out.append(text_.substr(start, index_ - start));
    if (index_ == text_.size()) return error(kEofString);
    char c = text_[index_++];
    if (c == '"') break;
    // A byte below 0x20 that stops the run is a raw control character, which is not allowed inside
    // a string.
    if (c != '\\') return error(kControlCharacter);
    MV_TRY(parse_escape(out, validate));
  }
  // Only the assembled text is checked, so an invalid byte is reported just past the closing
  // quote.
  if (validate && !is_valid_utf8(out)) return error(kInvalidCodePoint);
  return out;
}

Result<Reader::ScannedNumber> Reader::scan_number() {
  // The index must be on '-' or a digit, as every caller checks; begin lets parse_number take the
  // whole token.
  ScannedNumber n{index_, false};
  if (text_[index_] == '-') ++index_;
  if (index_ >= text_.size()) return error(kEofValue);
  char c = text_[index_++];
  // A leading zero may not be followed by a digit: "01" fails at the "1".
  if (c == '0') {
    if (auto p = peek_raw(); p && is_digit(*p)) return peek_error(kInvalidNumber);
  } else if (is_digit(c)) {
    while (auto p = peek_raw()) {
      if (!is_digit(*p)) break;
      ++index_;
    }
  } else {
    return error(kInvalidNumber);
  }
  // A fraction and an exponent each need at least one digit, and either one makes the number a
  // float even when its value is whole, e.g. "1.0" or "1e2".
  if (peek_raw() == '.') {
    n.is_float = true;
    ++index_;
    auto p = peek_raw();
    if (!p) return peek_error(kEofValue);
    if (!is_digit(*p)) return peek_error(kInvalidNumber);
    while ((p = peek_raw()) && is_digit(*p)) ++index_;
  }
  if (auto p = peek_raw(); p == 'e' || p == 'E') {
    n.is_float = true;
    ++index_;
    if (auto s = peek_raw(); s == '+' || s == '-') ++index_;
    if (index_ >= text_.size()) return error(kEofValue);
    if (!is_digit(text_[index_++])) return error(kInvalidNumber);
    while (auto q = peek_raw()) {
      if (!is_digit(*q)) break;
      ++index_;
    }
  }
  return n;
}

Result<Number> Reader::parse_number() {
  MV_TRY_ASSIGN(auto scanned, scan_number());
  std::string_view digits = text_.substr(scanned.begin, index_ - scanned.begin);
  bool negative = digits.front() == '-';
  // Integers try an exact 64-bit path first; from_chars fails on overflow, which falls through to
  // strtod, so "18446744073709551616" becomes a float.
  if (!scanned.is_float) {
    std::uint64_t magnitude = 0;
    auto body = negative ? digits.substr(1) : digits;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    (void)end;
    // 0 - magnitude wraps in unsigned arithmetic; for a magnitude of 2^63 the cast gives the
    // lowest int64, so "-9223372036854775808" stays Signed.
    if (ec == std::errc()) {
      if (!negative) return Number::of_unsigned(magnitude);
      // "-0" and magnitudes beyond the signed range are floats.
      if (magnitude != 0 && magnitude <= (std::uint64_t{1} << 63))
        return Number{Number::Kind::Signed, 0, static_cast<std::int64_t>(0 - magnitude), 0.0};
    }
  }
  // strtod needs a terminated string, which a view into the text need not end in, so the token is
  // copied.
  std::string copy(digits);
  double d = std::strtod(copy.c_str(), nullptr);
  // Only overflow fails, e.g. "1e400"; a value too small for a double is accepted as strtod gives
  // it.
  if (std::isinf(d)) return error(kNumberOutOfRange);
  return Number::of_float(d);
}

// The index must be on the value's first byte, already past white space; strings read here are
// validated.
Result<Value> Reader::read_scalar() {
  char c = text_[index_];
  switch (c) {
    case 'n': {
      ++index_;
      MV_TRY(parse_ident("ull"));
      return Value(nullptr);
    }
    case 't': {
      ++index_;
      MV_TRY(parse_ident("rue"));
      return Value(true);
    }
    case 'f': {
      ++index_;
      MV_TRY(parse_ident("alse"));
      return Value(false);
    }
    case '"': {
      ++index_;
      MV_TRY_ASSIGN(auto s, parse_str(true));
      return Value(std::move(s));
    }
    default: break;
  }
  if (c == '-' || is_digit(c)) {
    MV_TRY_ASSIGN(Number n, parse_number());
    return Value(n);
  }
  return peek_error(kExpectedValue);
}

Status Reader::enter_container() {
  // The budget starts at 128 and fails on reaching 0, so the 128th nested open fails and at most
  // 127 stay open; it fails at the bracket, before the bracket is taken.
  if (--remaining_depth_ == 0) return peek_error(kRecursionLimit);
  ++index_;
  // The new container has no member yet; next_member clears this flag at its first member.
  first_.push_back(true);
  return success();
}

// end_object and end_array call this before checking the closing bracket, so depth and first_ are
// restored even when that check fails.
void Reader::leave_container() {
  ++remaining_depth_;
  if (!first_.empty()) first_.pop_back();
}

Result<Value> Reader::read_value() {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  if (*c == '[') {
    MV_TRY(enter_container());
    Value::Array items;
    for (;;) {
      // next_element and next_key deal with commas and trailing commas; they stop at the closing
      // bracket, which end_array or end_object then takes.
      MV_TRY_ASSIGN(auto more, next_element());
      if (!more) break;
      auto item = read_value();
      if (!item) return item;
      items.push_back(std::move(item).value());
    }
    MV_TRY(end_array());
    return Value(std::move(items));
  }
  if (*c == '{') {
    MV_TRY(enter_container());
    Value::Object members;
    for (;;) {
      MV_TRY_ASSIGN(auto key, next_key());
      if (!key) break;
      MV_TRY(colon());
      auto item = read_value();
      if (!item) return item;
      // Keys are kept in reading order, duplicates included.
      members.push_back({std::move(*key), std::move(item).value()});
    }
    MV_TRY(end_object());
    return Value(std::move(members));
  }
  return read_scalar();
}

// Iterative so that deep nesting in ignored values cannot exhaust the stack.
Status Reader::skip_value() {
  // stack holds the outer containers; enclosing is the innermost container once a member's value
  // has been read and its comma or closing bracket is awaited; frame is set only when the token
  // just read opened a container.
  std::vector<char> stack;
  std::optional<char> enclosing;
  for (;;) {
    auto c = peek();
    if (!c) return peek_error(kEofValue);
    std::optional<char> frame;
    switch (*c) {
      case 'n': ++index_; MV_TRY(parse_ident("ull")); break;
      case 't': ++index_; MV_TRY(parse_ident("rue")); break;
      case 'f': ++index_; MV_TRY(parse_ident("alse")); break;
      case '"': {
        ++index_;
        MV_TRY(parse_str(false));
        break;
      }
      case '[':
      case '{':
        // Opening a container pushes the one around it, so when the new one closes the loop can go
        // back to the outer one's comma or bracket.
        if (enclosing) stack.push_back(*enclosing);
        enclosing.reset();
        ++index_;
        frame = *c;
        break;
      default:
        if (*c == '-' || is_digit(*c)) {
          MV_TRY(scan_number());
          break;
        }
        return peek_error(kExpectedValue);
    }
    bool accept_comma;
    char current;
    // Either a container was just opened (a value or its closing bracket may follow, no comma), or
    // a value ended inside a container; a value at top level ends the skip.
    if (frame) {
      accept_comma = false;
      current = *frame;
    } else if (enclosing) {
      accept_comma = true;
      current = *enclosing;
      enclosing.reset();
    } else if (!stack.empty()) {
      accept_comma = true;
      current = stack.back();
      stack.pop_back();
    } else {
      return success();
    }
    // Takes a comma that starts the next member, or closing brackets one after another, each
    // popping to the container around it with a comma allowed again. For "[[1]]", after 1 the
    // first "]" closes the inner array and the second the outer, with success.
    for (;;) {
      auto p = peek();
      if (!p) return peek_error(current == '[' ? kEofList : kEofObject);
      if (*p == ',' && accept_comma) {
        ++index_;
        break;
      }
      bool closes = (*p == ']' && current == '[') || (*p == '}' && current == '{');
      if (!closes) {
        if (accept_comma)
          return peek_error(current == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
        // With no comma allowed, a byte that does not close the container begins its first member.
        break;
      }
      ++index_;
      if (stack.empty()) return success();
      current = stack.back();
      stack.pop_back();
      accept_comma = true;
    }
    // Each object member must begin with a key and colon; its value is then read by the next pass.
    if (current == '{') {
      auto p = peek();
      if (!p) return peek_error(kEofObject);
      if (*p != '"') return peek_error(kKeyMustBeString);
      ++index_;
      MV_TRY(parse_str(false));
      MV_TRY(colon());
    }
    enclosing = current;
  }
}

// A container is named by an empty array or object without being taken, so the error points at its
// bracket; a scalar is read first, so the error points just past it.
Error Reader::invalid_type(std::string_view expected) {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  if (*c == '[') return error(invalid_type_text(Value(Value::Array{}), expected));
  if (*c == '{') return error(invalid_type_text(Value(Value::Object{}), expected));
  MV_TRY_ASSIGN(auto found, read_scalar());
  return error(invalid_type_text(found, expected));
}

Result<std::string> Reader::read_string(std::string_view expected) {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  if (*c != '"') return invalid_type(expected);
  ++index_;
  return parse_str(true);
}

Result<bool> Reader::read_bool(std::string_view expected) {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  // Only 't' or 'f' can begin a boolean; the rest of the word must then match, so "tru" fails as a
  // syntax error, not a type error.
  if (*c != 't' && *c != 'f') return invalid_type(expected);
  ++index_;
  bool value = *c == 't';
  MV_TRY(parse_ident(value ? "rue" : "alse"));
  return value;
}

Result<std::optional<std::string>> Reader::read_optional_string() {
  // null is taken only when the next byte is 'n'; a word like "nul" then fails as a syntax error,
  // and anything else goes to read_string.
  if (peek() == 'n') {
    ++index_;
    MV_TRY(parse_ident("ull"));
    return std::optional<std::string>{};
  }
  MV_TRY_ASSIGN(auto s, read_string());
  return std::optional<std::string>{std::move(s)};
}

Status Reader::begin_object(std::string_view expected) {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  if (*c != '{') return invalid_type(expected);
  return enter_container();
}

Status Reader::begin_array(std::string_view expected) {
  auto c = peek();
  if (!c) return peek_error(kEofValue);
  if (*c != '[') return invalid_type(expected);
  return enter_container();
}

// A container must be open, so first_ is not empty. At the closing bracket gives none without
// taking it; a comma is required between members, and a comma before the first member is passed
// back as its first byte, which the caller rejects.
Result<std::optional<char>> Reader::next_member(char close, std::string_view eof,
                                                std::string_view expected_comma) {
  auto c = peek();
  if (!c) return peek_error(eof);
  if (*c == close) return std::optional<char>{};
  if (*c == ',' && !first_.back()) {
    ++index_;
    c = peek();
  } else if (first_.back()) {
    first_.back() = false;
  } else {
    return peek_error(expected_comma);
  }
  if (!c) return peek_error(kEofValue);
  if (*c == close) return peek_error(kTrailingComma);
  return c;
}

Result<std::optional<std::string>> Reader::next_key() {
  MV_TRY_ASSIGN(auto c, next_member('}', kEofObject, kExpectedObjectCommaOrEnd));
  if (!c) return std::optional<std::string>{};
  // The key is validated like any string.
  if (*c != '"') return peek_error(kKeyMustBeString);
  ++index_;
  MV_TRY_ASSIGN(auto key, parse_str(true));
  return std::optional<std::string>{std::move(key)};
}

Status Reader::colon() {
  auto c = peek();
  // An EOF here counts as inside an object, since a colon only follows a key.
  if (!c) return peek_error(kEofObject);
  if (*c != ':') return peek_error(kExpectedColon);
  ++index_;
  return success();
}

Result<bool> Reader::next_element() {
  MV_TRY_ASSIGN(auto c, next_member(']', kEofList, kExpectedListCommaOrEnd));
  return c.has_value();
}

Status Reader::end_object() {
  leave_container();
  auto c = peek();
  if (!c) return peek_error(kEofObject);
  if (*c == '}') {
    ++index_;
    return success();
  }
  // Any comma here is called a trailing comma; end_array instead looks past the comma to choose
  // its message.
  return peek_error(*c == ',' ? kTrailingComma : kTrailingCharacters);
}

Status Reader::end_array() {
  leave_container();
  auto c = peek();
  if (!c) return peek_error(kEofList);
  if (*c == ']') {
    ++index_;
    return success();
  }
  // The comma is taken and the byte after it decides: "[1,]" gives "trailing comma", anything else
  // "trailing characters".
  if (*c == ',') {
    ++index_;
    return peek_error(peek() == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return peek_error(kTrailingCharacters);
}

// The result of end_object is dropped: the container is left either way, and the error is reported
// where reading stopped, past the closing brace if one was there.
Error Reader::fail_object(std::string_view message) {
  (void)end_object();
  return error(message);
}

Error Reader::fail_array(std::string_view message) {
  (void)end_array();
  return error(message);
}

// The error points at the first non-white byte that follows the document.
Status Reader::finish() {
  if (peek()) return peek_error(kTrailingCharacters);
  return success();
}

}  // namespace morvane::json
