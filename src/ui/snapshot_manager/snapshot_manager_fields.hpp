#pragma once
// The parameters behind a snapshot field (index into `morph_keys`): the live
// parameter it mirrors and the parameter of each slot's group, with their
// ids.
#include "framework/parameter.hpp"
#include "plugin/grain_params.hpp"
#include "ui/snapshot_manager/snapshot_manager.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::ui {

const framework::Parameter& live_parameter(const GrainParams& params, std::size_t field);
const framework::Parameter& slot_parameter(const GrainParams& params, std::size_t slot, std::size_t field);
const framework::BoolParameter& slot_filled_parameter(const GrainParams& params, std::size_t slot);

std::string slot_parameter_id(std::size_t slot, std::string_view suffix);

// The current plain value (an int32 for integer parameters, else a float).
SnapshotValue plain_value(const framework::Parameter& param);
// A plain value mapped through the parameter's own range; a value of the
// other kind is converted first (floats rounded halves away from zero).
float normalized_for(const framework::Parameter& param, SnapshotValue value);
}  // namespace morvane::ui
