#include "ui/toml_editor/quant_text_loading.hpp"

#include "platform/os_error.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/logging.hpp"
#include "utilities/text/unicode_trim.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::toml_editor";

QuantFileRead unreadable(std::string error) { return {QuantFileKind::Unreadable, {}, std::move(error)}; }

const char* not_regular_text = "The quantization file is not a regular file";
const char* too_large_text = "The quantization file is larger than 1 MiB";

}  // namespace

QuantFileRead read_quant_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {QuantFileKind::Missing, {}, {}};
    return unreadable(platform::os_error_text(error));
  }
  // Checked before opening: opening a device can have effects of its own.
  if (!S_ISREG(st.st_mode)) return unreadable(not_regular_text);
  // Non-blocking, in case the path was swapped for a FIFO meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return unreadable(platform::os_error_text(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return unreadable(platform::os_error_text(errno));
  if (!S_ISREG(st.st_mode)) return unreadable(not_regular_text);
  if (static_cast<std::uint64_t>(st.st_size) > kQuantFileLimit) return unreadable(too_large_text);

  std::string bytes(kQuantFileLimit + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(platform::os_error_text(errno));
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > kQuantFileLimit) return unreadable(too_large_text);  // it grew meanwhile
  bytes.resize(filled);
  if (!is_valid_utf8(bytes)) return unreadable("stream did not contain valid UTF-8");
  return {QuantFileKind::Readable, std::move(bytes), {}};
}

std::optional<QuantEditor> load_quant_text(HostStateSlot& slot) {
  auto stored = read_quant_file_path(slot);
  // The file activation reads: the path without surrounding blanks.
  std::string_view trimmed = stored && stored.value() ? text::trim_unicode_whitespace(*stored.value()) : "";
  if (trimmed.empty()) return QuantEditor{std::string(kQuantTemplate), std::nullopt};
  std::filesystem::path path{std::string(trimmed)};
  auto read = read_quant_file(path);
  switch (read.kind) {
    case QuantFileKind::Readable:
      return QuantEditor{std::move(read.text), path};
    case QuantFileKind::Missing:
      return QuantEditor{std::string(kQuantTemplate), path};
    case QuantFileKind::Unreadable:
      break;
  }
  MV_LOG_WARN(kLog, "TOML file read failed: {}", read.error);
  show_error_dialog("Load TOML Failed",
                    "The quantization file " + path_text(path) + " could not be opened for editing:\n\n" + read.error);
  return std::nullopt;
}

BackgroundTask<std::optional<QuantEditor>> spawn_load_quant_text(HostStateSlotHandle slot) {
  return start_background_task<std::optional<QuantEditor>>([slot] { return load_quant_text(*slot); }, std::nullopt,
                                                           kLog, "Load TOML Failed");
}

}  // namespace morvane::ui
