/*
 * Validates UTF-8 one sequence at a time and turns platform paths into UTF-8 text, with invalid
 * bytes replaced.
 */
#include "utilities/general/text_encoding.hpp"

#include "platform/utf8_path.hpp"
#include "utilities/text/utf8.hpp"

namespace morvane {

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    // A length of 0 marks an invalid sequence; an empty input passes.
    std::size_t n = text::utf8_sequence_length(bytes, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) { return text::to_valid_utf8(bytes); }

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(platform::utf8_of(path)); }

}  // namespace morvane
