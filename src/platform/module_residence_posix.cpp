#include "platform/module_residence.hpp"

namespace morvane::platform {

// The library is linked with -z nodelete (cmake/LinuxModule.cmake): dlclose
// never unmaps it, so there is nothing left to do here.
void keep_module_resident() {}

}  // namespace morvane::platform
