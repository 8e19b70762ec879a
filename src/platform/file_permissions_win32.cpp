/*
 * Answers true on every call, without looking at the process or its user.
 */
#include "platform/file_permissions.hpp"

namespace morvane::platform {

bool file_permissions_apply() { return true; }

}  // namespace morvane::platform
