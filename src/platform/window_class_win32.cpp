#include "platform/window_class_win32.hpp"

#include <cstdint>

namespace morvane::platform {
namespace {

HINSTANCE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&this_module), &module);
  return module;
}

// Its destructor runs as the module unloads: by then every window of ours is
// gone (each instance destroys its own), so the class can go too. A pinned
// module (module_residence.hpp) unloads only with the process: the class
// then stays with its procedure, and a host loading the library again gets
// this same module and class.
class Registration {
 public:
  explicit Registration(WNDPROC procedure) {
    instance_ = this_module();
    const wchar_t prefix[] = L"MorvaneEditor";
    std::size_t at = 0;
    for (; prefix[at]; ++at) name_[at] = prefix[at];
    auto address = reinterpret_cast<std::uintptr_t>(instance_);
    for (int shift = 60; shift >= 0; shift -= 4) name_[at++] = L"0123456789abcdef"[(address >> shift) & 0xF];
    name_[at] = 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Own DC: the GL context stays bound to one device context for the
    // window's life. Double clicks arrive as their own messages.
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.lpszClassName = name_;
    registered_ = RegisterClassExW(&wc) != 0;
  }
  ~Registration() {
    if (registered_) UnregisterClassW(name_, instance_);
  }
  Win32WindowClass get() const { return registered_ ? Win32WindowClass{name_, instance_} : Win32WindowClass{}; }

 private:
  wchar_t name_[64] = {};
  HINSTANCE instance_ = nullptr;
  bool registered_ = false;
};

}  // namespace

Win32WindowClass plugin_window_class(WNDPROC procedure) {
  static const Registration registration(procedure);
  return registration.get();
}

}  // namespace morvane::platform
