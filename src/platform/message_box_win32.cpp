#include "platform/message_box.hpp"

#include "platform/dialog_owner.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {

Status show_message_box(const std::string& title, const std::string& text) {
  // Owned by the host's window while an editor asked for it: modal to it
  // and above it. MB_SETFOREGROUND: without an owner the box would open
  // behind the host.
  auto owner = reinterpret_cast<HWND>(current_dialog_owner().window);
  if (owner && !IsWindow(owner)) owner = nullptr;
  const int answer = MessageBoxW(owner, wide_from_utf8(text).c_str(), wide_from_utf8(title).c_str(),
                                 MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  if (answer == 0) return failure(windows_error_text(GetLastError()));
  return success();
}

}  // namespace morvane::platform
