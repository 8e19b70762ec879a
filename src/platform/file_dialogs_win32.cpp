#include "platform/file_dialogs.hpp"

#include "platform/windows_text.hpp"
#include "base/logging.hpp"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <thread>

namespace morvane::platform {
namespace {

constexpr const char* kLog = "morvane::platform::file_dialogs";


template <class T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

std::optional<std::filesystem::path> file_system_path(IShellItem* item) {
  PWSTR raw = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &raw)) || !raw) return std::nullopt;
  std::filesystem::path path(raw);
  CoTaskMemFree(raw);
  return path;
}

DWORD options_for(const FileDialogRequest& request) {
  DWORD options = FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
  switch (request.kind) {
    case FileDialogKind::OpenFile: options |= FOS_FILEMUSTEXIST; break;
    case FileDialogKind::OpenFiles: options |= FOS_FILEMUSTEXIST | FOS_ALLOWMULTISELECT; break;
    case FileDialogKind::ChooseFolder: options |= FOS_PICKFOLDERS; break;
    case FileDialogKind::SaveFile: options |= FOS_OVERWRITEPROMPT; break;
  }
  return options;
}

// The filter, the start folder and the proposed name the zenity dialogs get.
void prepare(IFileDialog* dialog, const FileDialogRequest& request) {
  // Added to the dialog's own defaults, which keep a save from picking a
  // read-only file (FOS_NOREADONLYRETURN) that could then not be written.
  FILEOPENDIALOGOPTIONS defaults = 0;
  if (FAILED(dialog->GetOptions(&defaults))) defaults = 0;
  dialog->SetOptions(defaults | options_for(request));
  if (!request.filter_name.empty() && !request.extensions.empty() &&
      request.kind != FileDialogKind::ChooseFolder) {
    // Windows matches patterns without regard to case.
    std::string pattern;
    for (const auto& ext : request.extensions) pattern += (pattern.empty() ? "*." : ";*.") + ext;
    const std::wstring name = wide_from_utf8(request.filter_name);
    const std::wstring spec = wide_from_utf8(pattern);
    const COMDLG_FILTERSPEC filter{name.c_str(), spec.c_str()};
    dialog->SetFileTypes(1, &filter);
    dialog->SetFileTypeIndex(1);
  }
  if (request.kind == FileDialogKind::SaveFile) {
    if (request.append_default_extension && !request.extensions.empty())
      dialog->SetDefaultExtension(wide_from_utf8(request.extensions.front()).c_str());
    if (!request.default_name.empty()) dialog->SetFileName(wide_from_utf8(request.default_name).c_str());
  }
  if (!request.start_folder.empty()) {
    ComRef<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(request.start_folder.c_str(), nullptr, IID_PPV_ARGS(folder.out()))))
      dialog->SetFolder(folder.p);
  }
}

FileDialogAnswer chosen_paths(IFileDialog* dialog, const FileDialogRequest& request) {
  std::vector<std::filesystem::path> paths;
  if (request.kind == FileDialogKind::OpenFiles) {
    ComRef<IFileOpenDialog> open;
    ComRef<IShellItemArray> items;
    if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(open.out()))) || FAILED(open->GetResults(items.out())))
      return std::nullopt;
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComRef<IShellItem> item;
      if (FAILED(items->GetItemAt(i, item.out()))) continue;
      if (auto path = file_system_path(item.p)) paths.push_back(std::move(*path));
    }
  } else {
    ComRef<IShellItem> item;
    if (FAILED(dialog->GetResult(item.out()))) return std::nullopt;
    if (auto path = file_system_path(item.p)) paths.push_back(std::move(*path));
  }
  if (paths.empty()) return std::nullopt;
  return paths;
}

// Runs on a thread of its own, whose COM apartment is the dialog's.
FileDialogAnswer run_dialog(const FileDialogRequest& request) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) {
    MV_LOG_WARN(kLog, "Could not show a file dialog: {}", windows_error_text(static_cast<unsigned long>(com)));
    return std::nullopt;
  }
  FileDialogAnswer answer;
  {
    const bool save = request.kind == FileDialogKind::SaveFile;
    ComRef<IFileDialog> dialog;
    const HRESULT made = CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                          CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                          reinterpret_cast<void**>(dialog.out()));
    if (FAILED(made)) {
      MV_LOG_WARN(kLog, "Could not show a file dialog: {}", windows_error_text(static_cast<unsigned long>(made)));
    } else {
      prepare(dialog.p, request);
      // Not owned yet (request.owner is left unused): a dialog owned across
      // threads by the host's window hung the host's UI thread under Wine
      // (VST3, 2 runs in 14), which no dialog may risk. Cancel
      // (ERROR_CANCELLED) and failures both mean that nothing was chosen.
      if (SUCCEEDED(dialog->Show(nullptr))) answer = chosen_paths(dialog.p, request);
    }
  }
  CoUninitialize();
  return answer;
}

}  // namespace

FileDialogAnswer show_system_file_dialog(const FileDialogRequest& request) {
  FileDialogAnswer answer;
  try {
    std::thread dialog_thread([&] { answer = run_dialog(request); });
    dialog_thread.join();
  } catch (const std::exception& e) {
    MV_LOG_WARN(kLog, "Could not show a file dialog: {}", e.what());
    return std::nullopt;
  }
  return answer;
}

}  // namespace morvane::platform
