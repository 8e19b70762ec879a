/*
 * Turns one editor entry into what its row shows, and a pointer position over a row into the gap
 * where a dragged row would drop.
 */
#include "ui/file_pool/pool_rows.hpp"

#include "ui/toolkit/palette.hpp"
#include "utilities/file_pool/pool_operations.hpp"

namespace morvane::ui {

std::optional<PoolRowView> pool_row_view(const FilePoolEditor& editor, std::size_t index) {
  if (index >= editor.entries.size()) return std::nullopt;
  const PoolEntry& entry = editor.entries[index];
  PoolRowView row;
  row.on = entry.on;
  // An index past file_exists counts as missing, so a row drawn before the flags are rebuilt shows
  // the missing state.
  row.exists = index < editor.file_exists.size() && editor.file_exists[index];
  row.name = file_display_name(entry.path);
  // A missing file takes the missing colour whether it is on or off; an existing file that is off
  // is dimmed.
  row.name_colour = !row.exists ? kPoolMissingFile : entry.on ? palette::light_text : palette::dim_text;
  row.full_path = entry.path;
  row.info_text = row.exists ? entry.path : entry.path + "\nFILE NOT FOUND";
  row.show_locate = !row.exists;
  return row;
}

PoolDropTarget pool_drop_target(std::size_t source, std::size_t row, float pointer_y, float row_top,
                                float row_bottom) {
  if (source == row) return {row, DropLine::None};
  // The split is at the row's midpoint: with top 100 and bottom 120, a pointer at 109 gives gap =
  // row and a pointer at 110 gives gap = row + 1.
  if (pointer_y < (row_top + row_bottom) * 0.5f) return {row, DropLine::Top};
  return {row + 1, DropLine::Bottom};
}

}  // namespace morvane::ui
