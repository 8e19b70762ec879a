#pragma once
// The eight custom pitch grids (Cstm 1 to Cstm 8) read from the user's TOML
// file: keys custom1 to custom8, each an array of semitone offsets.
#include "utilities/general/toml_library.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace morvane {

using CustomGrids = std::array<std::vector<std::int32_t>, 8>;

// Never fails: a file that cannot be read gives [0] eight times silently; a
// file that is not TOML does too, after a "Custom File Error" dialog.
CustomGrids load_custom_grids(const std::filesystem::path& path);

// The key's 32-bit integers sorted ascending (stable, duplicates kept), or
// [0] when the key is missing, is no array or holds no such integer.
std::vector<std::int32_t> read_custom_grid(const toml::table& table, std::string_view key);

}  // namespace morvane
