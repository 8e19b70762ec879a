/*
 * Splits a time into its UTC calendar fields with the Windows _gmtime64_s call.
 */
#include "platform/utc_calendar.hpp"

#include <time.h>

namespace morvane::platform {

std::tm utc_calendar_parts(std::time_t when) {
  std::tm parts{};
  _gmtime64_s(&parts, &when);
  return parts;
}

}  // namespace morvane::platform
