#pragma once
// The ten semitone grids that pitch quantization snaps to: Major, Minor and
// the eight custom grids, each sorted ascending (duplicates kept). Built once
// per activation and shared read-only with the engine.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace morvane {

inline constexpr std::size_t custom_grid_count = 8;

using SemitoneGrid = std::vector<std::int32_t>;
using CustomGrids = std::array<SemitoneGrid, custom_grid_count>;

struct QuantGrids {
  // In order: Major, Minor, Cstm 1 .. Cstm 8.
  std::array<SemitoneGrid, 2 + custom_grid_count> lists;

  // The grid for a Pitch Quant parameter value: 2 Major, 3 Minor, 4..11
  // Cstm 1..8, anything else Major (1, None, uses no grid at all).
  const SemitoneGrid& for_quant(std::uint32_t quant) const;
};

using QuantGridsHandle = std::shared_ptr<const QuantGrids>;

// The built-in grids: Major and Minor triads from -48 to +48, customs [0].
QuantGrids default_quant_grids();

// The built-in Major and Minor with the eight custom lists in place of the
// defaults (as load_custom_grids returns them, already sorted).
QuantGrids quant_grids_with_custom(CustomGrids custom);

}  // namespace morvane
