/*
 * Loads plug-in DLLs on Windows through LoadLibraryExW, resolves symbols with GetProcAddress, and
 * supplies the Windows VST3 bundle path and the InitDll/ExitDll calls. Each successful load also
 * records the image's address range in loaded_image. last_plugin_image hands that range out, and
 * plugin_image_resident checks it against the process's loaded modules, even after our handle is
 * freed.
 */
#include <windows.h>

#include <filesystem>

#include "mvhost/module_handle.hpp"
#include "mvhost/plugin_image.hpp"

namespace mvhost {
namespace {

// Overwritten by every successful open_library; a zero begin means nothing has been loaded yet.
PluginImage loaded_image;

// The image's extent from its own headers: loaded images are mapped whole.
PluginImage image_of(HMODULE module) {
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // e_lfanew is the offset from the base to the NT headers, whose SizeOfImage gives the end: base
  // 0x10000000 with size 0x5000 ends at 0x10005000.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  return {base, base + nt->OptionalHeader.SizeOfImage};
}

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // Two passes: the first call, given no buffer, returns the length in wide characters, and the
  // second fills a string of that length. An empty input returns before either call.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

}  // namespace

std::shared_ptr<void> open_library(const std::string& path, std::string& error) {
  // An absolute path, so the system does not search for the library; the
  // altered search path lets it find DLLs beside the library first.
  const std::wstring full = std::filesystem::absolute(wide(path)).make_preferred().wstring();
  HMODULE h = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!h) {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  loaded_image = image_of(h);
  return std::shared_ptr<void>(h, [](void* p) { FreeLibrary(static_cast<HMODULE>(p)); });
}

PluginImage last_plugin_image() { return loaded_image; }

bool plugin_image_resident() {
  HMODULE module = nullptr;
  // The module holding the remembered base address must start exactly there, so a different module
  // mapped over the range later gives false. The unchanged-refcount flag keeps this query from
  // pinning the module.
  return loaded_image.begin &&
         GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(loaded_image.begin), &module) &&
         reinterpret_cast<std::uintptr_t>(module) == loaded_image.begin;
}

void* library_symbol(const std::shared_ptr<void>& library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.get()), name));
}

std::string vst3_bundle_library(const std::string& bundle, const std::string& stem) {
  return bundle + "/Contents/x86_64-win/" + stem + ".vst3";
}

bool enter_vst3_module(const std::shared_ptr<void>& library, std::string& error) {
  auto entry = reinterpret_cast<bool (*)()>(library_symbol(library, "InitDll"));
  if (!entry) {
    error = "InitDll missing";
    return false;
  }
  if (!entry()) {
    error = "InitDll failed";
    return false;
  }
  return true;
}

void exit_vst3_module(const std::shared_ptr<void>& library) {
  if (auto exit = reinterpret_cast<bool (*)()>(library_symbol(library, "ExitDll"))) exit();
}

}  // namespace mvhost
