// The only symbols the plug-in library exports. Loading the library runs
// none of this: clap_entry is constant data, and the VST3 exports only build
// objects when the host calls them.
#include "framework/clap/clap_abi.hpp"
#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/clap_wrapper.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "plugin/grain_plugin_core.hpp"
#include "plugin/plugin_identity.hpp"

#include "ui/runtime/plugin_editor_view.hpp"

#if defined(_WIN32)
// The .def file names the exports.
#define MORVANE_EXPORT extern "C"
#else
#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
#define MORVANE_EDITOR_VIEW (&morvane::ui::new_plugin_editor_view)

namespace {

// The plug-in as the module offers it: the core with its editor window.
const morvane::wrapper::PluginDefinition& module_definition() {
  static const morvane::wrapper::PluginDefinition definition = [] {
    morvane::wrapper::PluginDefinition d = morvane::plugin_definition();
    d.create_core = [] { return morvane::new_grain_plugin_core(MORVANE_EDITOR_VIEW); };
    return d;
  }();
  return definition;
}

bool clap_init(const char* plugin_path) { return morvane::wrapper::clap_entry_init(plugin_path); }
void clap_deinit() { morvane::wrapper::clap_entry_deinit(); }
const void* clap_get_factory(const char* factory_id) {
  return morvane::wrapper::clap_entry_get_factory(module_definition(), factory_id);
}

}  // namespace

MORVANE_EXPORT const clap_plugin_entry_t clap_entry = {kClapVersion, clap_init, clap_deinit,
                                                       clap_get_factory};

MORVANE_EXPORT morvane::vst3::IPluginFactory* GetPluginFactory() {
  return morvane::wrapper::vst3_new_factory(module_definition());
}

#if !defined(_WIN32)
// Linux module entry and exit.
MORVANE_EXPORT bool ModuleEntry(void*) { return morvane::wrapper::vst3_module_init(); }
MORVANE_EXPORT bool ModuleExit() { return true; }
#endif

// The names Windows hosts call; harmless on Linux and kept for the same source.
MORVANE_EXPORT bool InitDll() { return morvane::wrapper::vst3_module_init(); }
MORVANE_EXPORT bool ExitDll() { return true; }
