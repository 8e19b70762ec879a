/*
 * Loads plug-in libraries on Linux through dlopen, looks their symbols up with dlsym, and supplies
 * the Linux VST3 bundle path and the ModuleEntry/ModuleExit calls. The handle lives in a
 * shared_ptr whose deleter calls dlclose, so the library stays mapped while any holder of a copy
 * remains.
 */
#include <dlfcn.h>

#include <filesystem>

#include "mvhost/module_handle.hpp"

namespace mvhost {

std::shared_ptr<void> open_library(const std::string& path, std::string& error) {
  // An absolute path, so dlopen does not search the library path.
  const std::string full = std::filesystem::absolute(path).string();
  // RTLD_NOW binds every symbol at load, so an unresolved one fails here rather than on its first
  // call; RTLD_LOCAL keeps the plug-in's symbols out of later lookups.
  void* h = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    // dlerror can return null, and the path then names the failure.
    error = e ? e : ("cannot load " + path);
    return nullptr;
  }
  return std::shared_ptr<void>(h, [](void* p) { dlclose(p); });
}

void* library_symbol(const std::shared_ptr<void>& library, const char* name) {
  return dlsym(library.get(), name);
}

std::string vst3_bundle_library(const std::string& bundle, const std::string& stem) {
  return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

bool enter_vst3_module(const std::shared_ptr<void>& library, std::string& error) {
  auto entry = reinterpret_cast<bool (*)(void*)>(library_symbol(library, "ModuleEntry"));
  if (!entry) {
    error = "ModuleEntry missing";
    return false;
  }
  if (!entry(library.get())) {
    error = "ModuleEntry failed";
    return false;
  }
  return true;
}

void exit_vst3_module(const std::shared_ptr<void>& library) {
  if (auto exit = reinterpret_cast<bool (*)()>(library_symbol(library, "ModuleExit"))) exit();
}

}  // namespace mvhost
