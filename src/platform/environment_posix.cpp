/*
 * Reads and changes environment variables with getenv, setenv and unsetenv, passing the UTF-8
 * bytes through unchanged.
 */
#include "platform/environment.hpp"

#include <cstdlib>

namespace morvane::platform {

std::optional<std::string> environment_variable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
  // The third argument, 1, makes setenv overwrite an existing value.
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

}  // namespace morvane::platform
