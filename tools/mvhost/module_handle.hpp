#pragma once
// The plug-in library as a shared handle (dlopen on Linux, LoadLibraryW on
// Windows), its exported symbols, and the few things the two formats do
// differently on each system.
#include <memory>
#include <string>

namespace mvhost {

class Module;

std::shared_ptr<void> open_library(const std::string& path, std::string& error);
// The library's exported symbol of that name, or null.
void* library_symbol(const std::shared_ptr<void>& library, const char* name);
std::shared_ptr<Module> open_clap_module(const std::string& path, std::string& error);
std::shared_ptr<Module> open_vst3_module(const std::string& path, std::string& error);

// The library inside a VST3 bundle, for this system.
std::string vst3_bundle_library(const std::string& bundle, const std::string& stem);
// The VST3 module's entry and exit functions as this system's hosts call
// them: ModuleEntry(handle) / ModuleExit on Linux, InitDll / ExitDll on
// Windows. Entering fails when the function is missing or says no.
bool enter_vst3_module(const std::shared_ptr<void>& library, std::string& error);
void exit_vst3_module(const std::shared_ptr<void>& library);

}  // namespace mvhost
