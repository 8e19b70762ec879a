/*
 * Finds the home folder from HOME, or else from the password entry of the real user id.
 */
#include "platform/user_home.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace morvane::platform {

std::optional<std::filesystem::path> home_folder() {
  // An empty or relative HOME is ignored.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it knows no limit, and 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // Success needs both a zero return and a non-null result, because a missing entry returns 0 with
  // found left null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return std::filesystem::path(found->pw_dir);
  return std::nullopt;
}

}  // namespace morvane::platform
