/*
 * Opens a UTF-8 target with the shell's "open" verb, converting it to UTF-16 first.
 */
#include "platform/default_handler.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace morvane::platform {

Status open_with_default_handler(const std::string& target) {
  // Shell extensions that handle the verb may need COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // SEE_MASK_NOASYNC makes the call finish its work before returning. SEE_MASK_FLAG_NO_UI stops
  // the shell from showing its own error box, so the error goes back to the caller instead.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  const std::wstring file = wide_from_utf8(target);
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool opened = ShellExecuteExW(&info);
  const DWORD error = opened ? 0 : GetLastError();
  // Any successful CoInitializeEx, including the one that reports COM was already set up, is
  // balanced here. The error code was saved beforehand.
  if (SUCCEEDED(com)) CoUninitialize();
  if (!opened) return failure(windows_error_text(error));
  return success();
}

}  // namespace morvane::platform
