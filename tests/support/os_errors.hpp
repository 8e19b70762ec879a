#pragma once
// The texts our messages carry for a file that is not there, in the
// system's own words (errno's on Linux, the Windows error codes' there).
#include "platform/os_error.hpp"

#include <string>
#ifdef _WIN32
#include "platform/windows_text.hpp"

#include <windows.h>
#else
#include <cerrno>
#endif

namespace morvane::testing {

// A missing file in a folder that is there.
inline std::string missing_file_text() {
#ifdef _WIN32
  return platform::windows_error_text(ERROR_FILE_NOT_FOUND);
#else
  return platform::os_error_text(ENOENT);
#endif
}

// A file in a folder that is not there.
inline std::string missing_folder_text() {
#ifdef _WIN32
  return platform::windows_error_text(ERROR_PATH_NOT_FOUND);
#else
  return platform::os_error_text(ENOENT);
#endif
}

}  // namespace morvane::testing
