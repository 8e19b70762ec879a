#pragma once
// Runs another program from an argument vector (never through a shell) and
// waits for it; its input is empty, its output discarded.
#include "base/result.hpp"

#include <string>
#include <vector>

namespace morvane::platform {

struct ProgramOutcome {
  int exit_status = 0;       // -1 when it ended by a signal
  std::string error_output;  // the first few KiB of what it wrote to stderr
  std::string output;        // run_program_for_output: what it wrote to stdout
};

// argv[0] is looked up in PATH. Fails when the program cannot be started.
Result<ProgramOutcome> run_program(const std::vector<std::string>& argv);

// As run_program, but keeps the first MiB of the program's standard output
// (its error output is discarded instead).
Result<ProgramOutcome> run_program_for_output(const std::vector<std::string>& argv);

}  // namespace morvane::platform
