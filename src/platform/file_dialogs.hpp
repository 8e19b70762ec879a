#pragma once
// Native file and folder dialogs. On Linux they are zenity's file selection,
// started from an argument vector (never through a shell); on Windows the
// system's IFileOpenDialog / IFileSaveDialog on a thread of their own. Each
// call blocks its thread until the user closes the dialog; cancel gives
// nothing.
#include "platform/dialog_owner.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane::platform {

enum class FileDialogKind { OpenFile, OpenFiles, ChooseFolder, SaveFile };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::OpenFile;
  std::string filter_name;              // empty: no filter
  std::vector<std::string> extensions;  // without dots; the first is the save default
  std::string default_name;             // save: the proposed file name
  std::filesystem::path start_folder;   // empty: the system's choice
  // Save: a typed name without extension gets the filter's first extension.
  bool append_default_extension = false;
  // The window the dialog is asked for from (none: the calling thread's,
  // current_dialog_owner). The system dialogs do not use it yet: they
  // stand alone (file_dialogs_win32.cpp says why).
  DialogOwner owner;
};

using FileDialogAnswer = std::optional<std::vector<std::filesystem::path>>;

// Shows the dialog (its request's owner filled in from the calling thread);
// none on cancel (or when no dialog can be shown). Open and save dialogs
// give one path, OpenFiles one or more, ChooseFolder one folder.
FileDialogAnswer show_file_dialog(const FileDialogRequest& request);

// The system's dialog alone: no hook, no default extension added; the
// paths as the dialog gives them.
FileDialogAnswer show_system_file_dialog(const FileDialogRequest& request);

// The zenity arguments for a request (exposed for tests). Selected paths
// come back separated by kZenitySeparator; file names holding one are not
// supported by the dialog's output.
inline constexpr const char* kZenitySeparator = "\n";
std::vector<std::string> zenity_file_dialog_arguments(const FileDialogRequest& request);

// Tests replace the dialogs with a function that records requests and
// returns scripted answers; an empty function restores the real dialogs.
using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void set_file_dialog_hook(FileDialogHook hook);

}  // namespace morvane::platform
