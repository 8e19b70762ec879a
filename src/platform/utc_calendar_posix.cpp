/*
 * Splits a time_t into UTC calendar fields with the reentrant gmtime_r.
 */
#include "platform/utc_calendar.hpp"

namespace morvane::platform {

std::tm utc_calendar_parts(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  return parts;
}

}  // namespace morvane::platform
