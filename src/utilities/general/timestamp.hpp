#pragma once
// UTC timestamps in the ISO 8601 form with whole seconds and a trailing Z,
// e.g. 2026-01-31T09:05:07Z.
#include <ctime>
#include <string>

namespace morvane {

std::string utc_timestamp();
std::string utc_timestamp_of(std::time_t when);

}  // namespace morvane
