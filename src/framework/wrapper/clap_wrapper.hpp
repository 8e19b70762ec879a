#pragma once
// The CLAP side of the framework: entry functions, the plug-in factory and
// the plug-in object with its extensions, over a PluginDefinition.
#include "framework/clap/clap_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

bool clap_entry_init(const char* plugin_path);
void clap_entry_deinit();
// The plug-in factory for "clap.plugin-factory" (compared exactly), else null.
const void* clap_entry_get_factory(const PluginDefinition& definition, const char* factory_id);

}  // namespace morvane::wrapper
