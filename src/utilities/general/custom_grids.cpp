/*
 * Loads eight integer grids from a TOML file, each falling back to [0] on its own.
 * load_custom_grids reads and parses the file once, then read_custom_grid turns the keys custom1
 * to custom8 into sorted vectors. A failed read or parse gives all eight defaults.
 */
#include "utilities/general/custom_grids.hpp"

#include "platform/utf8_path.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/file_limits.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/general/text_file.hpp"
#include "utilities/general/toml_document.hpp"
#include "base/logging.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace morvane {

namespace {

CustomGrids default_grids() {
  CustomGrids grids;
  grids.fill({0});
  return grids;
}

}  // namespace

std::vector<std::int32_t> read_custom_grid(const toml::table& table, std::string_view key) {
  const toml::array* array = table.get_as<toml::array>(key);
  if (!array) return {0};
  std::vector<std::int32_t> grid;
  for (const auto& element : *array) {
    const auto* integer = element.as_integer();
    // Non-integers and values outside 32-bit range are skipped one by one, so [3, "x", 5000000000,
    // -2] gives [-2, 3].
    if (!integer) continue;
    std::int64_t value = integer->get();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      continue;
    grid.push_back(static_cast<std::int32_t>(value));
  }
  if (grid.empty()) return {0};
  std::stable_sort(grid.begin(), grid.end());
  return grid;
}

CustomGrids load_custom_grids(const std::filesystem::path& path) {
  auto text = read_text_file(path, kQuantFileLimit);
  if (!text) {
    MV_LOG_WARN("morvane::utilities::general", "Custom quantization file {} not read: {}", path_text(path),
                text.error());
    return default_grids();
  }
  auto table = parse_toml(text.value());
  if (!table) {
    const std::string text = platform::utf8_of(path);
    // A path that is not valid UTF-8 is left out of the dialog text, which then shows an empty
    // path.
    std::string shown = is_valid_utf8(text) ? text : std::string();
    show_error_dialog("Custom File Error", "There are syntax errors in the provided file at " + shown + ".\n\n" +
                                               table.error() +
                                               "\n\n Refer to documentation for examples of the correct format.");
    return default_grids();
  }
  CustomGrids grids;
  for (std::size_t i = 0; i < grids.size(); ++i)
    grids[i] = read_custom_grid(table.value(), "custom" + std::to_string(i + 1));
  return grids;
}

}  // namespace morvane
