/*
 * Formats a time_t as a UTC ISO 8601 string, with times before the epoch clamped to it.
 */
#include "utilities/general/timestamp.hpp"

#include "platform/utc_calendar.hpp"

namespace morvane {

std::string utc_timestamp_of(std::time_t when) {
  if (when < 0) when = 0;  // a clock set before 1970 counts as 1970
  const std::tm parts = platform::utc_calendar_parts(when);
  // The 20 characters of the form and the terminator fit; 0 gives 1970-01-01T00:00:00Z.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string utc_timestamp() { return utc_timestamp_of(std::time(nullptr)); }

}  // namespace morvane
