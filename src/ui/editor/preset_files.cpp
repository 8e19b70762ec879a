// File-level pieces of the preset commands: backups, the revert's exchange of
// two files, where a save may go without asking, and the preset dialogs.
#include "ui/editor/preset_handlers.hpp"

#include "preset/file_presence.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/file_renames.hpp"
#include "platform/utf8_path.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/text/ascii_case.hpp"

namespace morvane::ui {
namespace fs = std::filesystem;
namespace {

platform::FileDialogRequest preset_dialog(platform::FileDialogKind kind, const fs::path& start) {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter_name = "Morvane Preset";
  request.extensions = {"mvp"};
  request.start_folder = start;
  return request;
}

std::optional<fs::path> first_of(const platform::FileDialogAnswer& answer) {
  if (!answer || answer->empty()) return std::nullopt;
  return answer->front();
}

}  // namespace

fs::path backup_path(const fs::path& preset) {
  fs::path backup = preset;
  backup.replace_extension("mvp.bak");
  return backup;
}

Status swap_files(const fs::path& a, const fs::path& b) {
  const auto exchanged = platform::exchange_files(a, b);
  if (exchanged.done()) return success();
  if (exchanged.kind != platform::RenameOutcome::Kind::Unsupported) return failure(exchanged.error);
  return swap_files_by_renames(a, b);
}

Status swap_files_by_renames(const fs::path& a, const fs::path& b) {
  fs::path swap = a;
  swap.replace_extension("mvp.swap");
  // A swap file left by an earlier failed exchange holds a user's preset:
  // never replace it.
  using Kind = platform::RenameOutcome::Kind;
  auto moved = platform::rename_without_replacing(a, swap);
  if (moved.kind == Kind::Unsupported)
    moved = preset::something_at(swap) ? platform::RenameOutcome{Kind::TargetExists, {}}
                                       : platform::rename_replacing(a, swap);
  if (moved.kind == Kind::TargetExists)
    return failure("A swap file from an earlier revert is in the way: " + path_text(swap));
  if (!moved.done()) return failure(moved.error);
  // Once the preset has gone to the swap file, a failure that leaves it there
  // says where it is, so that the user can get it back.
  auto kept_in_swap = [&](const std::string& error) {
    return failure(error + "; the preset is kept in " + path_text(swap));
  };
  if (auto back = platform::rename_replacing(b, a); !back.done()) {
    if (!platform::rename_replacing(swap, a).done()) return kept_in_swap(back.error);
    return failure(back.error);
  }
  if (auto last = platform::rename_replacing(swap, b); !last.done()) return kept_in_swap(last.error);
  return success();
}

bool may_save_without_asking(const fs::path& path, std::string_view extension) {
  std::string ext = platform::utf8_of(path.extension());
  if (ext.empty() || !text::equals_ignoring_ascii_case(std::string_view(ext).substr(1), extension)) return false;
  if (!preset::something_at(path)) return true;
  // A link counts by what it points to; a dangling one would create a file
  // somewhere else.
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec));
}

std::optional<fs::path> pick_preset_file(const fs::path& start_folder) {
  return first_of(platform::show_file_dialog(preset_dialog(platform::FileDialogKind::OpenFile, start_folder)));
}

std::optional<fs::path> pick_preset_save_path(const fs::path& start_folder, const std::string& default_name) {
  auto request = preset_dialog(platform::FileDialogKind::SaveFile, start_folder);
  request.default_name = default_name;
  request.append_default_extension = true;
  return first_of(platform::show_file_dialog(request));
}

}  // namespace morvane::ui
