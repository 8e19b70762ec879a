/*
 * Names and reads the calling thread through SetThreadDescription and GetThreadDescription,
 * converting between UTF-8 and UTF-16. Both functions are looked up in kernel32 at run time. Where
 * one is absent, the setter does nothing and the getter returns none.
 */
#include "platform/system_thread_name.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {
namespace {

// Thread descriptions exist from Windows 10 1607 on: looked up, so the
// library still loads on systems without them.
template <class Function>
Function kernel32_function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

void name_system_thread(const std::string& name) {
  using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  // Looked up once per process; a null result stays null for every later call.
  static const auto describe = kernel32_function<Describe>("SetThreadDescription");
  if (describe) describe(GetCurrentThread(), wide_from_utf8(name).c_str());
}

std::optional<std::string> system_thread_name() {
  using Read = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  static const auto read = kernel32_function<Read>("GetThreadDescription");
  PWSTR text = nullptr;
  if (!read || FAILED(read(GetCurrentThread(), &text)) || !text) return std::nullopt;
  std::string name = utf8_from_wide(text);
  // GetThreadDescription allocates the string, so it is freed with LocalFree after being copied
  // into UTF-8.
  LocalFree(text);
  return name;
}

}  // namespace morvane::platform
