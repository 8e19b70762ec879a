/*
 * Captures up to 62 return addresses of the calling thread and describes each one by its module's
 * file name and the offset into it. When no module contains an address, only the bare address is
 * given.
 */
#include "platform/stack_frames.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>

#include <cstdio>

namespace morvane::platform {
namespace {

// "module+0x1f [0x...]": the module's file name and the offset into it.
std::string describe(void* address) {
  char where[64];
  std::snprintf(where, sizeof where, "[%p]", address);
  HMODULE module = nullptr;
  // UNCHANGED_REFCOUNT looks the module up without adding a reference, so nothing has to be freed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return where;
  }
  wchar_t name[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
  std::wstring_view path(name, length);
  // Keeps the text after the last separator. With no separator, npos + 1 wraps to 0 and the whole
  // name stays.
  path = path.substr(path.find_last_of(L"\\/") + 1);
  char offset[32];
  // For example, address 0x7ff61a0b201f in a module loaded at 0x7ff61a0b0000 gives "+0x201f ".
  std::snprintf(offset, sizeof offset, "+0x%llx ",
                static_cast<unsigned long long>(static_cast<char*>(address) - reinterpret_cast<char*>(module)));
  return utf8_from_wide(path) + offset + where;
}

}  // namespace

std::vector<std::string> stack_frames() {
  void* frames[62];  // the most CaptureStackBackTrace gives on every Windows
  const USHORT count = CaptureStackBackTrace(0, 62, frames, nullptr);
  std::vector<std::string> described;
  for (USHORT i = 0; i < count; ++i) described.push_back(describe(frames[i]));
  return described;
}

}  // namespace morvane::platform
