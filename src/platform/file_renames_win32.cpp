/*
 * Carries out renames through move_file, which returns zero on success or a Windows error code.
 * Every move adds MOVEFILE_WRITE_THROUGH. Exchange has no Windows call here and always answers
 * Unsupported.
 */
#include "platform/file_renames.hpp"

#include "platform/file_calls_win32.hpp"
#include "platform/windows_text.hpp"

#include <windows.h>

namespace morvane::platform {
namespace {

RenameOutcome move(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags) {
  // MOVEFILE_WRITE_THROUGH makes the move return only once it has been flushed to disk.
  const DWORD error = move_file(from, to, flags | MOVEFILE_WRITE_THROUGH);
  if (error == 0) return {};
  // Both codes can report an occupied target, so both map to TargetExists.
  const bool exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return {exists ? RenameOutcome::Kind::TargetExists : RenameOutcome::Kind::Failed, windows_error_text(error)};
}

}  // namespace

RenameOutcome exchange_files(const std::filesystem::path&, const std::filesystem::path&) {
  // Neither file is touched.
  return {RenameOutcome::Kind::Unsupported, windows_error_text(ERROR_NOT_SUPPORTED)};
}

RenameOutcome rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // With no MOVEFILE_REPLACE_EXISTING, an existing `to` makes the move fail and so gives
  // TargetExists.
  return move(from, to, 0);
}

RenameOutcome rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return move(from, to, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace morvane::platform
