#pragma once
// Paths that no reader of whole files may trust: a FIFO (opening it waits
// for a writer), a link to /dev/zero (endless), a 2 GB sparse file (no disk
// space used) and a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::testing {

enum class Hostile { Fifo, DevZeroLink, SparseTwoGb, Folder };

inline constexpr std::uint64_t kSparseSize = std::uint64_t{2} << 30;

struct HostileCase {
  Hostile kind;
  const char* name;
  const char* reason;  // what the reader's error says
};

inline const std::vector<HostileCase>& hostile_cases() {
  static const std::vector<HostileCase> cases = {
      {Hostile::Fifo, "fifo", "not a regular file"},
      {Hostile::DevZeroLink, "dev-zero", "not a regular file"},
      {Hostile::SparseTwoGb, "sparse", "larger than"},
      {Hostile::Folder, "folder", "not a regular file"},
  };
  return cases;
}

// A file of `size` bytes that takes no disk space.
inline void make_sparse_file(const std::filesystem::path& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool made = fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) throw std::runtime_error("could not make " + path.string());
}

inline void make_hostile(Hostile kind, const std::filesystem::path& path) {
  bool made = false;
  switch (kind) {
    case Hostile::Fifo:
      made = mkfifo(path.c_str(), 0600) == 0;
      break;
    case Hostile::DevZeroLink:
      made = symlink("/dev/zero", path.c_str()) == 0;
      break;
    case Hostile::SparseTwoGb:
      make_sparse_file(path, kSparseSize);
      return;
    case Hostile::Folder:
      made = mkdir(path.c_str(), 0700) == 0;
      break;
  }
  if (!made) throw std::runtime_error("could not make " + path.string());
}

// What the path is, as a link-blind status reports it.
inline std::filesystem::file_type hostile_file_type(Hostile kind) {
  switch (kind) {
    case Hostile::Fifo: return std::filesystem::file_type::fifo;
    case Hostile::DevZeroLink: return std::filesystem::file_type::symlink;
    case Hostile::SparseTwoGb: return std::filesystem::file_type::regular;
    case Hostile::Folder: return std::filesystem::file_type::directory;
  }
  return std::filesystem::file_type::none;
}

}  // namespace morvane::testing
