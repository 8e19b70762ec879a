#include "platform/file_renames.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {
namespace {

RenameOutcome move(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags) {
  if (MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  const bool exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return {exists ? RenameOutcome::Kind::TargetExists : RenameOutcome::Kind::Failed, windows_error_text(error)};
}

}  // namespace

RenameOutcome exchange_files(const std::filesystem::path&, const std::filesystem::path&) {
  return {RenameOutcome::Kind::Unsupported, windows_error_text(ERROR_NOT_SUPPORTED)};
}

RenameOutcome rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return move(from, to, 0);
}

RenameOutcome rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return move(from, to, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace morvane::platform
