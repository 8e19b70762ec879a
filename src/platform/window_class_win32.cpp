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
  // `prefix`: at most 40 characters; the module's address follows it.
  Registration(const wchar_t* prefix, WNDPROC procedure, UINT style, HCURSOR cursor) {
    instance_ = this_module();
    std::size_t at = 0;
    for (; prefix[at] && at < 40; ++at) name_[at] = prefix[at];
    auto address = reinterpret_cast<std::uintptr_t>(instance_);
    for (int shift = 60; shift >= 0; shift -= 4) name_[at++] = L"0123456789abcdef"[(address >> shift) & 0xF];
    name_[at] = 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance_;
    wc.hCursor = cursor;
    wc.lpszClassName = name_;
    registered_ = RegisterClassExW(&wc) != 0;
  }
  ~Registration() {
    if (registered_) UnregisterClassW(name_, instance_);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  Win32WindowClass get() const { return registered_ ? Win32WindowClass{name_, instance_} : Win32WindowClass{}; }

 private:
  wchar_t name_[64] = {};
  HINSTANCE instance_ = nullptr;
  bool registered_ = false;
};

}  // namespace

Win32WindowClass plugin_window_class(WNDPROC procedure) {
  // Own DC: the GL context stays bound to one device context for the
  // window's life. Double clicks arrive as their own messages.
  static const Registration registration(L"MorvaneEditor", procedure, CS_OWNDC | CS_DBLCLKS,
                                         LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // the arrow
  return registration.get();
}

Win32WindowClass timer_window_class(WNDPROC procedure) {
  // Never shown: no style, no cursor.
  static const Registration registration(L"MorvaneTimer", procedure, 0, nullptr);
  return registration.get();
}

}  // namespace morvane::platform
