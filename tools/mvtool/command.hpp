#pragma once
// mvtool's command registry: every tools/mvtool/cmd_*.cpp registers its
// commands with MVTOOL_COMMAND and main() dispatches on the first argument.
#include <string>
#include <vector>

namespace mvtool {

using Args = std::vector<std::string>;  // arguments after the command name
using Handler = int (*)(const Args&);

struct Command {
  const char* name;
  const char* usage;
  Handler run;
};

bool register_command(const Command& command);

}  // namespace mvtool

#define MVTOOL_CAT2(a, b) a##b
#define MVTOOL_CAT(a, b) MVTOOL_CAT2(a, b)
#define MVTOOL_COMMAND(name, usage, handler) \
  static const bool MVTOOL_CAT(mvtool_registered_, __LINE__) = ::mvtool::register_command({name, usage, handler})
