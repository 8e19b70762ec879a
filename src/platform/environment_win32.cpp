/*
 * Reads and sets environment variables through the CRT's wide calls, converting names and values
 * between UTF-8 and UTF-16.
 */
#include "platform/environment.hpp"

#include "platform/windows_text.hpp"

#include <cstdlib>

namespace morvane::platform {

std::optional<std::string> environment_variable(const std::string& name) {
  // The CRT's value is converted at once into an owned UTF-8 string.
  if (const wchar_t* value = _wgetenv(wide_from_utf8(name).c_str())) return utf8_from_wide(value);
  return std::nullopt;
}

void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  _wputenv_s(wide_from_utf8(name).c_str(), value ? wide_from_utf8(*value).c_str() : L"");
}

}  // namespace morvane::platform
