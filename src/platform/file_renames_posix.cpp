/*
 * Maps POSIX rename calls onto RenameOutcome. The two one-step renames use renameat2 with
 * AT_FDCWD, so relative paths resolve against the working directory. The plain rename uses
 * std::rename. All three read errno right after the call and pass it to outcome_of.
 */
#include "platform/file_renames.hpp"

#include "platform/os_error.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>

namespace morvane::platform {
namespace {

// Zero is Done. A failure starts as Failed with the system's text and is narrowed by errno, for
// example EEXIST from RENAME_NOREPLACE gives TargetExists.
RenameOutcome outcome_of(int rc, int error) {
  if (rc == 0) return {};
  RenameOutcome outcome{RenameOutcome::Kind::Failed, os_error_text(error)};
  // The file system cannot do this kind of rename.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) outcome.kind = RenameOutcome::Kind::Unsupported;
  if (error == EEXIST) outcome.kind = RenameOutcome::Kind::TargetExists;
  return outcome;
}

}  // namespace

RenameOutcome exchange_files(const std::filesystem::path& a, const std::filesystem::path& b) {
  const int rc = renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  return outcome_of(rc, errno);
}

RenameOutcome rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  return outcome_of(rc, errno);
}

RenameOutcome rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // std::rename replaces an existing file at `to` in place, so there is no TargetExists check
  // before it.
  const int rc = std::rename(from.c_str(), to.c_str());
  RenameOutcome outcome = outcome_of(rc, errno);
  // Only the one-step renames can be unsupported.
  if (outcome.kind == RenameOutcome::Kind::Unsupported) outcome.kind = RenameOutcome::Kind::Failed;
  return outcome;
}

}  // namespace morvane::platform
