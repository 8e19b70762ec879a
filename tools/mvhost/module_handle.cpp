/*
 * Chooses the loader for a plug-in file: CLAP for Format::Clap, and VST3 for every other format.
 */
#include "mvhost/module_handle.hpp"

#include "mvhost/hosted_plugin.hpp"

namespace mvhost {

std::shared_ptr<Module> open_module(Format format, const std::string& path, std::string& error) {
  return format == Format::Clap ? open_clap_module(path, error) : open_vst3_module(path, error);
}

}  // namespace mvhost
