/*
 * Formats seconds since the Unix epoch as UTC text in the form YYYY-MM-DDThh:mm:ssZ by counting
 * whole years, then months, from 1970. utc_timestamp applies it to the system clock.
 */
#include "preset/metadata.hpp"

#include <chrono>
#include <cstdio>

namespace morvane::preset {
namespace {

bool is_leap_year(std::int64_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

}  // namespace

std::string utc_timestamp_at(std::int64_t seconds) {
  // Times before the epoch print as 1970-01-01T00:00:00Z.
  if (seconds < 0) seconds = 0;
  std::int64_t days = seconds / 86400;
  std::int64_t of_day = seconds % 86400;
  std::int64_t year = 1970;
  for (;;) {
    std::int64_t length = is_leap_year(year) ? 366 : 365;
    // Example: 31536000 seconds is 365 days. 1970 is 365 days long, so days drops to 0 in 1971 and
    // the text is 1971-01-01T00:00:00Z.
    if (days < length) break;
    days -= length;
    ++year;
  }
  const int month_lengths[] = {31, is_leap_year(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (days >= month_lengths[month]) days -= month_lengths[month++];
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                month + 1, static_cast<long long>(days + 1), static_cast<long long>(of_day / 3600),
                static_cast<long long>(of_day / 60 % 60), static_cast<long long>(of_day % 60));
  return text;
}

std::string utc_timestamp() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return utc_timestamp_at(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

}  // namespace morvane::preset
