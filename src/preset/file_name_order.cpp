// The sort key of preset file names: the name as text, lower-cased by the
// Unicode mapping.
#include "preset/library.hpp"

#include "platform/unicode_case.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/json/code_point.hpp"

#include <string>
#include <vector>

namespace morvane::preset {
namespace {

std::vector<char32_t> decode(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// The full mapping differs from the simple one for capital I with dot (two
// code points) and for a capital sigma that ends a word (final sigma).
std::string unicode_lowercase(std::string_view utf8) {
  auto cps = decode(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    if (c == 0x130) {
      json::append_code_point(out, 'i');
      json::append_code_point(out, 0x307);
    } else if (c == 0x3A3) {
      bool after_letter = i > 0 && platform::is_cased_letter(cps[i - 1]);
      bool before_letter = i + 1 < cps.size() && platform::is_cased_letter(cps[i + 1]);
      json::append_code_point(out, after_letter && !before_letter ? 0x3C2 : 0x3C3);
    } else {
      json::append_code_point(out, platform::simple_lowercase(c));
    }
  }
  return out;
}

}  // namespace

std::string file_name_sort_key(const std::filesystem::path& path) {
  if (!path.has_filename()) return {};
  return unicode_lowercase(path_text(path.filename()));
}

bool compare_file_names(const std::filesystem::path& a, const std::filesystem::path& b) {
  // std::string compares bytes as unsigned values, as UTF-8 order needs.
  return file_name_sort_key(a) < file_name_sort_key(b);
}

}  // namespace morvane::preset
