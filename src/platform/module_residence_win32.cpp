#include "platform/module_residence.hpp"

#include "base/logging.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

#include <atomic>

namespace morvane::platform {

void keep_module_resident() {
  static std::atomic<bool> pinned{false};
  if (pinned.load(std::memory_order_acquire)) return;
  // Pinned, the module ignores every later FreeLibrary (the host's, and the
  // C++ runtime's as a thread's thread-local destructors run).
  HMODULE module = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&keep_module_resident), &module)) {
    pinned.store(true, std::memory_order_release);
  } else {
    MV_LOG_WARN("morvane::platform::threads", "Could not keep the plug-in's module loaded: {}",
                windows_error_text(GetLastError()));
  }
}

}  // namespace morvane::platform
