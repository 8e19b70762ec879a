#include "mvhost/module_handle.hpp"

#include <dlfcn.h>

#include <filesystem>

#include "mvhost/hosted_plugin.hpp"

namespace mvhost {

std::shared_ptr<void> open_library(const std::string& path, std::string& error) {
  // An absolute path, so dlopen does not search the library path.
  const std::string full = std::filesystem::absolute(path).string();
  void* h = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    error = e ? e : ("cannot load " + path);
    return nullptr;
  }
  return std::shared_ptr<void>(h, [](void* p) { dlclose(p); });
}

std::shared_ptr<Module> open_module(Format format, const std::string& path, std::string& error) {
  return format == Format::Clap ? open_clap_module(path, error) : open_vst3_module(path, error);
}

}  // namespace mvhost
