#pragma once
// GrainPlugin seen by the format wrappers: parameters through the
// framework's registry, state as JSON bytes, restores prepared off the audio
// thread and swapped in by it.
#include <memory>

#include "framework/wrapper/plugin_core.hpp"

namespace morvane {

std::unique_ptr<wrapper::PluginCore> new_grain_plugin_core();

}  // namespace morvane
