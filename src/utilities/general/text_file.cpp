#include "utilities/general/text_file.hpp"

#include "platform/whole_file.hpp"
#include "utilities/general/text_encoding.hpp"

namespace morvane {

Result<std::string> read_text_file(const std::filesystem::path& path, std::uint64_t limit) {
  auto bytes = platform::read_whole_file(path, limit);
  if (bytes && !is_valid_utf8(bytes.value())) return failure(kNotUtf8Text);
  return bytes;
}

}  // namespace morvane
