/*
 * Starts a program with posix_spawnp, with its stdin and one output stream on /dev/null and the
 * other output stream on a pipe. It then reads the pipe to end of file, keeping at most a set
 * number of bytes, and waits for the child's exit status. The pipe is drained before waiting, so a
 * child that fills the pipe is not left blocked while the parent waits.
 */
#include "platform/run_program.hpp"

#include "platform/os_error.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace morvane::platform {

namespace {

constexpr std::size_t kErrorOutputLimit = 4096;
constexpr std::size_t kOutputLimit = 1 << 20;

// Destroys the spawn file actions on every return path.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Runs argv; with `capture_output` its stdout is kept and its stderr dropped,
// otherwise the other way round.
Result<ProgramOutcome> run(const std::vector<std::string>& argv, bool capture_output) {
  if (argv.empty()) return failure("no program given");
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int err_pipe[2];
  // O_CLOEXEC keeps both pipe ends out of the child, except for the descriptor the dup2 below
  // creates.
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return failure(os_error_text(errno));

  FileActions fa;
  posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa.actions, capture_output ? 2 : 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa.actions, err_pipe[1], capture_output ? 1 : 2);
  // The host's own descriptors are none of the child's business.
  posix_spawn_file_actions_addclosefrom_np(&fa.actions, 3);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa.actions, nullptr, args.data(), environ);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(err_pipe[0]);
    return failure(os_error_text(rc));
  }

  ProgramOutcome outcome;
  std::string& kept = capture_output ? outcome.output : outcome.error_output;
  const std::size_t limit = capture_output ? kOutputLimit : kErrorOutputLimit;
  char buffer[1024];
  // Reads to end of file even past the limit, so the child never blocks on a full pipe. The write
  // end was closed above, so end of file comes once the child closes its copy.
  for (;;) {
    ssize_t n = ::read(err_pipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // For example, with a limit of 4096 and 4000 bytes kept, a 1024-byte read appends 96.
    if (kept.size() < limit) kept.append(buffer, std::min<std::size_t>(n, limit - kept.size()));
  }
  ::close(err_pipe[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return failure(os_error_text(errno));
  }
  outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace

Result<ProgramOutcome> run_program(const std::vector<std::string>& argv) { return run(argv, false); }

Result<ProgramOutcome> run_program_for_output(const std::vector<std::string>& argv) { return run(argv, true); }

}  // namespace morvane::platform
