#include "plugin/activation_services.hpp"

namespace morvane::activation {

// Until the crash log's installer lands, the process keeps the default
// panic hook (a short report on stderr).
void install_crash_hook() {}

}  // namespace morvane::activation
