#pragma once
// Renames with the guarantees the preset commands need.
#include <filesystem>
#include <string>

namespace morvane::platform {

struct RenameOutcome {
  enum class Kind { Done, Unsupported, TargetExists, Failed };
  Kind kind = Kind::Done;
  std::string error;  // the system's error text unless done
  bool done() const { return kind == Kind::Done; }
};

// Swaps the two files' names in one step. Unsupported where the file system
// (or the system: Windows) cannot.
RenameOutcome exchange_files(const std::filesystem::path& a, const std::filesystem::path& b);

// Renames `from` to `to` unless something is at `to` (TargetExists);
// Unsupported where the file system cannot promise that in one step.
RenameOutcome rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to`, replacing a file at `to`.
RenameOutcome rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace morvane::platform
