/*
 * Answers from the effective user id: zero, the superuser's, gives false, and any other id gives
 * true.
 */
#include "platform/file_permissions.hpp"

#include <unistd.h>

namespace morvane::platform {

bool file_permissions_apply() { return geteuid() != 0; }

}  // namespace morvane::platform
