/*
 * Turns a Value tree into JSON text in either layout. A private Writer walks the tree recursively
 * and appends to one output string. Its depth counter rises and falls with each container.
 * append_quoted escapes strings and passes non-ASCII bytes through the UTF-8 check. write_compact
 * and write_pretty differ only in the pretty flag passed to Writer.
 */
#include "utilities/json/writer.hpp"

#include "utilities/json/number_text.hpp"
#include "utilities/text/utf8.hpp"

namespace morvane::json {
namespace {

void append_number(std::string& out, const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: out += std::to_string(n.u); return;
    case Number::Kind::Signed: out += std::to_string(n.i); return;
    case Number::Kind::Float: break;
  }
  out += format_f64(n.f);
}

class Writer {
 public:
  Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

  // Containers go through open, then item before each element, then close. The had_items flag
  // keeps empty containers as {} and [] with no line break inside.
  void write(const Value& v) {
    if (v.is_null()) {
      out_ += "null";
    } else if (const bool* b = v.as_bool()) {
      out_ += *b ? "true" : "false";
    } else if (const Number* n = v.as_number()) {
      append_number(out_, *n);
    } else if (const std::string* s = v.as_string()) {
      append_quoted(out_, *s);
    } else if (const Value::Array* a = v.as_array()) {
      open('[');
      for (std::size_t i = 0; i < a->size(); ++i) {
        item(i == 0);
        write((*a)[i]);
      }
      close(']', !a->empty());
    } else if (const Value::Object* o = v.as_object()) {
      open('{');
      for (std::size_t i = 0; i < o->size(); ++i) {
        item(i == 0);
        append_quoted(out_, (*o)[i].key);
        out_ += pretty_ ? ": " : ":";
        write((*o)[i].value);
      }
      close('}', !o->empty());
    }
  }

 private:
  void open(char bracket) {
    // The depth is raised before the first item's newline, so children are indented one level
    // deeper than their bracket.
    ++depth_;
    out_ += bracket;
  }
  void item(bool first) {
    if (!first) out_ += ',';
    if (pretty_) newline();
  }
  void close(char bracket, bool had_items) {
    // The depth is lowered before the newline, so the closing bracket lines up with its parent.
    // For example, {"a":[1]} pretty gives an array element indented by 4 and a "]" indented by 2.
    --depth_;
    if (pretty_ && had_items) newline();
    out_ += bracket;
  }
  void newline() {
    out_ += '\n';
    // Two spaces per nesting level.
    out_.append(2 * depth_, ' ');
  }

  std::string& out_;
  bool pretty_;
  std::size_t depth_ = 0;
};

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // A bad lead byte makes append_utf8_char write U+FFFD and consume one byte, so the bytes after
    // it are checked again on their own.
    if (c >= 0x80) {
      // JSON text is UTF-8: stray bytes become U+FFFD.
      i += text::append_utf8_char(out, text, i);
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string quote(std::string_view text) {
  std::string out;
  // Reserves room for the text plus the two quotation marks; escapes can still grow the string.
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

std::string write_compact(const Value& value) {
  std::string out;
  Writer(out, false).write(value);
  return out;
}

std::string write_pretty(const Value& value) {
  std::string out;
  Writer(out, true).write(value);
  return out;
}

}  // namespace morvane::json
