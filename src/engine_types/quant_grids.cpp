/*
 * Maps Pitch Quant parameter values to one of ten semitone grids and builds the grid sets: the
 * built-in Major and Minor lists with every custom slot holding only 0, or the same built-ins with
 * eight supplied custom lists moved into the custom slots.
 */
#include "engine_types/quant_grids.hpp"

#include <utility>

namespace morvane {

const SemitoneGrid& QuantGrids::for_quant(std::uint32_t quant) const {
  if (quant == 3) return lists[1];
  // Custom values map to slots by offset two: quant 4 gives lists[2] (Cstm 1) and quant 11 gives
  // lists[9]; 0, 1, 2 and 12 or more fall through to Major.
  if (quant >= 4 && quant <= 11) return lists[quant - 2];
  return lists[0];
}

QuantGrids default_quant_grids() {
  QuantGrids grids;
  grids.lists[0] = {-48, -44, -41, -36, -32, -29, -24, -20, -17, -12, -8, -5, 0,
                    4,   7,   12,  16,  19,  24,  28,  31,  36,  40,  43,  48};
  grids.lists[1] = {-48, -45, -41, -36, -33, -29, -24, -21, -17, -12, -9, -5, 0,
                    3,   7,   12,  15,  19,  24,  27,  31,  36,  39,  43,  48};
  for (std::size_t i = 0; i < custom_grid_count; ++i) grids.lists[2 + i] = {0};
  return grids;
}

QuantGrids quant_grids_with_custom(CustomGrids custom) {
  QuantGrids grids = default_quant_grids();
  // `custom` is taken by value, so each list is moved in without copying its elements.
  for (std::size_t i = 0; i < custom_grid_count; ++i) grids.lists[2 + i] = std::move(custom[i]);
  return grids;
}

}  // namespace morvane
