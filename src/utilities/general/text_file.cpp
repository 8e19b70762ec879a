/*
 * Reads a file whole in 64 KiB chunks and, for text, rejects bytes that are not UTF-8.
 */
#include "utilities/general/text_file.hpp"

#include "platform/input_file.hpp"
#include "platform/os_error.hpp"
#include "utilities/general/text_encoding.hpp"

namespace morvane {

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
  platform::InputFile file;
  if (int error = file.open(path); error != 0) return failure(platform::os_error_text(error));
  std::string bytes;
  // The size only reserves memory; the loop reads until read returns 0, so a file that changes
  // size while it is read is still read to its end.
  if (const auto size = file.size(); size > 0) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const auto n = file.read(buffer, sizeof buffer);
    // A negative count carries the negated OS error code.
    if (n < 0) return failure(platform::os_error_text(static_cast<int>(-n)));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path);
  if (bytes && !is_valid_utf8(bytes.value())) return failure("stream did not contain valid UTF-8");
  return bytes;
}

}  // namespace morvane
