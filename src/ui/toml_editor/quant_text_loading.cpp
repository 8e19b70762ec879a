/*
 * Decides what the Pitch Quantization window opens with. read_quant_file sorts a path into
 * Readable, Missing or Unreadable. load_quant_text reads the stored path from the host slot and
 * turns that kind into an editor state, or into a logged error and a dialog. spawn_load_quant_text
 * runs load_quant_text as a background task. An unset path and a missing file both give the
 * template, but only a missing file keeps its path.
 */
#include "ui/toml_editor/quant_text_loading.hpp"

#include "platform/whole_file.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/general/text_file.hpp"
#include "base/logging.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::toml_editor";

QuantFileRead unreadable(std::string error) { return {QuantFileKind::Unreadable, {}, std::move(error)}; }

}  // namespace

QuantFileRead read_quant_file(const std::filesystem::path& path) {
  // Two layers: a failed read carries an error text, an empty inner value means nothing is there,
  // and otherwise it holds the bytes.
  auto read = platform::read_whole_file_if_present(path, kQuantFileLimit);
  if (!read) return unreadable(read.error());
  if (!read.value()) return {QuantFileKind::Missing, {}, {}};
  // Bytes that are not valid UTF-8 are refused, so Readable text is always valid UTF-8.
  if (!is_valid_utf8(*read.value())) return unreadable(kNotUtf8Text);
  return {QuantFileKind::Readable, std::move(*read.value()), {}};
}

std::optional<QuantEditor> load_quant_text(HostStateSlot& slot) {
  auto stored = read_quant_file_path(slot);
  // The file activation reads: the path without surrounding blanks.
  std::string_view trimmed = stored && stored.value() ? text::trim_unicode_whitespace(*stored.value()) : "";
  // An unread slot, no path, or a path of only blanks all end here.
  if (trimmed.empty()) return QuantEditor{std::string(kQuantTemplate), std::nullopt};
  std::filesystem::path path{std::string(trimmed)};
  auto read = read_quant_file(path);
  switch (read.kind) {
    case QuantFileKind::Readable:
      return QuantEditor{std::move(read.text), path};
    case QuantFileKind::Missing:
      // Missing keeps the path, so the editor still knows where the file belongs.
      return QuantEditor{std::string(kQuantTemplate), path};
    case QuantFileKind::Unreadable:
      break;
  }
  // Only Unreadable reaches this point; no editor is returned, just the log line and the dialog.
  MV_LOG_WARN(kLog, "TOML file read failed: {}", read.error);
  show_error_dialog("Load TOML Failed",
                    "The quantization file " + path_text(path) + " could not be opened for editing:\n\n" + read.error);
  return std::nullopt;
}

BackgroundTask<std::optional<QuantEditor>> spawn_load_quant_text(HostStateSlotHandle slot) {
  // The handle is captured by value, so the task keeps its own copy while it runs.
  return start_background_task<std::optional<QuantEditor>>([slot] { return load_quant_text(*slot); }, std::nullopt,
                                                           kLog, "Load TOML Failed");
}

}  // namespace morvane::ui
