#include "utilities/audio_loading/audio_files.hpp"

#include "platform/os_error.hpp"
#include "platform/utf8_path.hpp"
#include "utilities/general/text_encoding.hpp"

#include <algorithm>

namespace morvane {
namespace fs = std::filesystem;

std::string lower_case_extension(const fs::path& path) {
  std::string ext = platform::utf8_of(path.extension());
  if (ext.empty() || !is_valid_utf8(ext)) return {};
  ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<fs::path> is_audio_file(const fs::directory_entry& entry) {
  if (entry.path().filename() == ".DS_Store") return std::nullopt;
  std::string ext = lower_case_extension(entry.path());
  for (auto supported : SUPPORTED_AUDIO_EXTENSIONS)
    if (ext == supported) return entry.path();
  return std::nullopt;
}

Result<std::vector<fs::path>> list_audio_files(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return failure(platform::os_error_text(ec.value()));
  std::vector<fs::path> found;
  // An entry that cannot be read is passed over: the files listed so far
  // still count (a failed step leaves the iterator at its end).
  for (fs::directory_iterator end; it != end; it.increment(ec))
    if (auto path = is_audio_file(*it)) found.push_back(*path);
  std::stable_sort(found.begin(), found.end());
  return found;
}

}  // namespace morvane
