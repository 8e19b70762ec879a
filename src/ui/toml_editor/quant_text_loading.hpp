#pragma once
// What the Pitch Quantization window opens with. The read runs on a thread
// of its own (it asks the host for the state and reads a file), and only a
// regular file of at most kQuantFileLimit is read, so a FIFO, a device or a
// huge file never holds anything up.
#include "ui/editor/background_task.hpp"
#include "ui/editor/state.hpp"
#include "utilities/general/file_limits.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ui {

// The text shown when there is no file to show: 582 bytes, twelve lines.
inline constexpr std::string_view kQuantTemplate =
    "# Custom Quantization TOML File Template\n"
    "# Define pitch quantization grids in semitones (base rate = 0)\n"
    "# You will need to save this file on disk before it takes effect\n"
    "\n"
    "custom1 = [0, 3, 7, 10, 14, 12, 15, 19, 22, 26, 24]\n"
    "custom2 = [0, 4, 7, 11, 16, 12, 16, 19, 23, 28, 24]\n"
    "custom3 = [0, 3, 6, 9, 15, 12, 15, 18, 21, 27, 24]\n"
    "custom4 = [0, 2, 5, 7, 11, 12, 14, 17, 19, 23, 24]\n"
    "custom5 = [0, 2, 6, 9, 11, 12, 14, 18, 21, 23, 24]\n"
    "custom6 = [0, 4, 6, 10, 14, 12, 16, 18, 22, 26, 24]\n"
    "custom7 = [0, 2, 7, 9, 14, 12, 14, 19, 21, 26, 24]\n"
    "custom8 = [0, 5, 7, 10, 14, 12, 17, 19, 22, 26, 24]\n";

struct QuantEditor {
  std::string text;                           // UTF-8, as last edited
  std::optional<std::filesystem::path> path;  // fixed when the window opens
  bool operator==(const QuantEditor&) const = default;
};

enum class QuantFileKind { Missing, Readable, Unreadable };
struct QuantFileRead {
  QuantFileKind kind = QuantFileKind::Missing;
  std::string text;   // Readable: the file's text
  std::string error;  // Unreadable: why
};
// Never blocks on a FIFO or a device and never reads past the limit. A
// path that names nothing (also through a dangling link) is Missing.
QuantFileRead read_quant_file(const std::filesystem::path& path);

// The `qntcst` file's text with its path; the template without a path when
// no file is set (or there is no host yet); the template with the path when
// the file does not exist yet (Save creates it). A file that exists but
// cannot be read, is no regular file, is too large or is not UTF-8 gives
// none: the error is logged and shown ("Load TOML Failed"), so nothing can
// overwrite that file from the window.
std::optional<QuantEditor> load_quant_text(HostStateSlot& slot);
BackgroundTask<std::optional<QuantEditor>> spawn_load_quant_text(HostStateSlotHandle slot);

}  // namespace morvane::ui
