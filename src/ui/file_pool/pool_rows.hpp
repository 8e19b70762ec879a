#pragma once
// What one row of the file-pool list shows, and where a dragged row lands.
#include "ui/toolkit/colour.hpp"
#include "ui/file_pool/pool_editor.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace morvane::ui {

inline constexpr Color32 kPoolMissingFile{220, 100, 95};

struct PoolRowView {
  bool on = true;
  bool exists = false;
  std::string name;       // file name, monospace 13, one line, ellipsis when cut
  Color32 name_colour;
  std::string full_path;
  std::string info_text;  // hover text of "i": the path, and "FILE NOT FOUND" when missing
  bool show_locate = false;
};
// None once `index` is past the list (an entry removed while drawing).
std::optional<PoolRowView> pool_row_view(const FilePoolEditor& editor, std::size_t index);

inline constexpr const char* kNoFilesText = "No files. The default grain is playing.";
inline constexpr const char* kRemoveHover = "Remove from pool (alt-click skips confirmation)";

// A row index dragged over row `row`: the gap it would drop into and the
// edge to mark. Over its own row nothing is marked and nothing moves; the
// upper half of a row marks its top edge (gap = row), the lower half its
// bottom edge (gap = row + 1).
enum class DropLine { None, Top, Bottom };
struct PoolDropTarget {
  std::size_t gap;
  DropLine line;
};
PoolDropTarget pool_drop_target(std::size_t source, std::size_t row, float pointer_y, float row_top,
                                float row_bottom);

}  // namespace morvane::ui
