/*
 * Sets and reads the calling thread's name through pthreads, whose name buffer holds 15 bytes plus
 * a terminator.
 */
#include "platform/system_thread_name.hpp"

#include <pthread.h>

namespace morvane::platform {

// The name is cut to 15 bytes first, since a longer name makes the call fail and leaves the old
// name in place.
void name_system_thread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

std::optional<std::string> system_thread_name() {
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return std::nullopt;
  return std::string(name);
}

}  // namespace morvane::platform
