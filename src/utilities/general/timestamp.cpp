#include "utilities/general/timestamp.hpp"

namespace morvane {

std::string utc_timestamp_of(std::time_t when) {
  if (when < 0) when = 0;  // a clock set before 1970 counts as 1970
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string utc_timestamp() { return utc_timestamp_of(std::time(nullptr)); }

}  // namespace morvane
