/*
 * Holds the command table that static initializers fill through register_command. main() runs the
 * first command whose name equals the first argument, passing the remaining arguments; no
 * argument, help or --help prints a name-sorted usage list.
 */
#include "command.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mvtool {
namespace {
std::vector<Command>& commands() {
  // A function-local static is built on first call, so registrations made from other files' static
  // initializers never meet an unconstructed vector.
  static std::vector<Command> list;
  return list;
}

void print_usage() {
  std::fprintf(stderr, "usage: mvtool COMMAND [ARGS...]\n\ncommands:\n");
  // Sorts a copy, leaving registration order, which dispatch searches, unchanged.
  auto list = commands();
  std::sort(list.begin(), list.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const auto& c : list) std::fprintf(stderr, "  %s %s\n", c.name, c.usage);
}
}  // namespace

bool register_command(const Command& command) {
  commands().push_back(command);
  return true;
}
}  // namespace mvtool

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    mvtool::print_usage();
    // No argument is an error (2); an explicit help request succeeds (0).
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : mvtool::commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(mvtool::Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "mvtool: unknown command '%s'\n", argv[1]);
  mvtool::print_usage();
  return 2;
}
