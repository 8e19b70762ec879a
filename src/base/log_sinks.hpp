#pragma once
// The sink every logger writes to, for the few places that add or remove
// sinks (the tests' capturing sinks). This header brings in spdlog; files
// that only log include logging.hpp.
#include <spdlog/sinks/dist_sink.h>

namespace morvane::log {

spdlog::sinks::dist_sink_mt& sinks();

}  // namespace morvane::log
