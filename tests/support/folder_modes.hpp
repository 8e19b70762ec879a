#pragma once
// Whether std::filesystem::permissions can take the rights on a folder away
// from this process: Linux's mode bits hold unless we are the superuser;
// Windows only has a read-only attribute, which does not stop writes into
// a folder nor its listing.
#include "platform/file_permissions.hpp"

namespace morvane::testing {

inline bool folder_modes_deny_access() {
#ifdef _WIN32
  return false;
#else
  return platform::file_permissions_apply();
#endif
}

}  // namespace morvane::testing
