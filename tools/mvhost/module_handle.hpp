#pragma once
// dlopen / dlclose as a shared handle.
#include <memory>
#include <string>

namespace mvhost {

class Module;

std::shared_ptr<void> open_library(const std::string& path, std::string& error);
std::shared_ptr<Module> open_clap_module(const std::string& path, std::string& error);
std::shared_ptr<Module> open_vst3_module(const std::string& path, std::string& error);

}  // namespace mvhost
