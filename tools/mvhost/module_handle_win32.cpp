#include <windows.h>

#include <filesystem>

#include "mvhost/module_handle.hpp"

namespace mvhost {
namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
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
  return std::shared_ptr<void>(h, [](void* p) { FreeLibrary(static_cast<HMODULE>(p)); });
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
