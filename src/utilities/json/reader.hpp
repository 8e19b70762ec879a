#pragma once
// A strict JSON reader that reports errors the way our files have always been
// reported to users: "<what> at line L column C".
//
// It is a positioned pull reader, so a typed reader can walk a document and
// raise its own errors ("missing field `version`", "duplicate field `name`",
// "invalid length 7, expected ...") at the place where reading stopped.
//
// Positions: line = 1 + line feeds before the point; column = bytes since the
// last line feed. error() reports the point where reading stands; peek_error()
// reports one byte further, i.e. the byte that peek() just showed (an empty
// text fails at line 1 column 0).
//
// Nesting: at most 127 arrays/objects may be open at once while values are
// read (read_value, begin_object, begin_array); the next one fails with
// "recursion limit exceeded". skip_value() has no such limit.
//
// Typical typed read of an object:
//   MV_TRY(r.begin_object("struct Thing"));   (base/result.hpp)
//   while (auto key = r.next_key()) { ... r.colon(); r.read_string(); ... }
//   on a semantic error: return r.fail_object("missing field `x`");
//   r.end_object(); r.finish();
#include "utilities/json/value.hpp"
#include "base/result.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::json {

class Reader {
 public:
  static constexpr int kDepthLimit = 128;

  // The reader keeps a view of the text: it must outlive the reader, which a
  // temporary string never does.
  explicit Reader(std::string_view text);
  explicit Reader(const char* text) : Reader(std::string_view(text)) {}
  explicit Reader(std::string&&) = delete;

  // Skips white space (space, tab, line feed, carriage return) and shows the
  // next byte without taking it; none at the end of the text.
  std::optional<char> peek();

  Error error(std::string_view message) const;
  Error peek_error(std::string_view message) const;

  // Any value, nesting-limited.
  Result<Value> read_value();
  // Any value, checked for syntax but not kept; no nesting limit.
  Status skip_value();

  // Typed scalars. A value of another kind gives
  // "invalid type: <found>, expected <expected>".
  Result<std::string> read_string(std::string_view expected = "a string");
  Result<bool> read_bool(std::string_view expected = "a boolean");
  // null gives none, anything else must be a string.
  Result<std::optional<std::string>> read_optional_string();
  // The type error for the value ahead (which is read past when it is a
  // scalar). Use when the value ahead is known to be of the wrong kind.
  Error invalid_type(std::string_view expected);

  // Containers. begin_* takes the opening bracket (another kind of value is a
  // type error naming `expected`); next_key gives none at the closing brace;
  // next_element tells whether an element follows; end_* takes the closing
  // bracket and fails on anything else.
  Status begin_object(std::string_view expected = "a map");
  Status begin_array(std::string_view expected = "a sequence");
  Result<std::optional<std::string>> next_key();
  Status colon();
  Result<bool> next_element();
  Status end_object();
  Status end_array();
  // A typed reader's own error inside the innermost open object / array:
  // closes it (as far as possible) and reports where reading then stands.
  Error fail_object(std::string_view message);
  Error fail_array(std::string_view message);

  // Only white space may follow the document.
  Status finish();

 private:
  struct Position {
    std::size_t line;
    std::size_t column;
  };
  Position position_of(std::size_t index) const;
  Error error_at(std::size_t index, std::string_view message) const;

  // Steps past the comma before the next member of the innermost container;
  // gives the byte that starts it, or none at the closing bracket.
  Result<std::optional<char>> next_member(char close, std::string_view eof,
                                          std::string_view expected_comma);
  Status enter_container();
  void leave_container();
  Status parse_ident(std::string_view rest);
  Result<std::string> parse_str(bool validate);
  Status parse_escape(std::string& out, bool validate);
  Result<unsigned> decode_hex_escape();
  struct ScannedNumber {
    std::size_t begin;
    bool is_float;
  };
  Result<ScannedNumber> scan_number();
  Result<Number> parse_number();
  Result<Value> read_scalar();
  std::optional<char> peek_raw() const;

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = kDepthLimit;
  std::vector<bool> first_;  // per open container: no member read yet
};

}  // namespace morvane::json
