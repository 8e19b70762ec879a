#pragma once
// The VST3 side of the framework: a factory with one class, a component that
// is also its own edit controller.
#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

bool vst3_module_init();
// A new factory object with a reference count of 1 on every call.
vst3::IPluginFactory* vst3_new_factory(const PluginDefinition& definition);

}  // namespace morvane::wrapper
