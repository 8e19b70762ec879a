#pragma once
// The panel's parameters by the ids its row tables name.
#include <string_view>

#include "plugin/grain_params.hpp"

namespace morvane::ui {

// Null when `id` names no parameter of that kind.
framework::FloatParameter* panel_float(GrainParams& params, std::string_view id);
framework::IntParameter* panel_int(GrainParams& params, std::string_view id);
framework::BoolParameter* panel_bool(GrainParams& params, std::string_view id);

}  // namespace morvane::ui
