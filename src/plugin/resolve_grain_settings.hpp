#pragma once
// Once per output sample: the parameters turned into the engine's
// GrainSettings, with snapshot morphing, range toggles, tempo sync and the
// held note's transposition.
#include <utility>

#include "framework/parameter.hpp"
#include "framework/wrapper/plugin_core.hpp"
#include "plugin/grain_plugin.hpp"

namespace morvane {

// Advances the value's smoother, then the range's (always both); hi is the
// range's smoothed value while the toggle is on, else lo.
std::pair<float, float> smoothed_range_pair(framework::FloatParameter& value,
                                            framework::FloatParameter& range,
                                            const framework::BoolParameter& toggle);

// Writes every field but transport_stopped, note_trigger and reset_voices
// when an engine exists; advances the smoothers either way.
void resolve_grain_settings(GrainPlugin& plugin, const wrapper::Transport& transport);

}  // namespace morvane
