#pragma once
// A moment as its UTC calendar date and time of day.
#include <ctime>

namespace morvane::platform {

std::tm utc_calendar_parts(std::time_t when);

}  // namespace morvane::platform
