#pragma once
// The process's environment variables, names and values as UTF-8.
#include <optional>
#include <string>

namespace morvane::platform {

std::optional<std::string> environment_variable(const std::string& name);

// Sets the variable, or removes it when `value` is none.
void set_environment_variable(const std::string& name, const std::optional<std::string>& value);

}  // namespace morvane::platform
