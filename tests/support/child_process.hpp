#pragma once
// Runs a piece of a test in a child process under a watchdog, for calls that
// would hang or grow without end if they went wrong: the test then fails
// after the time-out instead of hanging ctest, and a call that keeps
// allocating meets a memory ceiling instead of the machine's memory.
#include "support/sanitizer_build.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace morvane::testing {

namespace detail {

// Lets the child allocate `memory` bytes beyond what it holds now (not under
// a sanitizer, which maps memory of its own).
inline void limit_memory_growth(std::uint64_t memory) {
  if (MORVANE_SANITIZER_BUILD) return;
  // size, resident, shared, text, library, data: in pages.
  std::uint64_t statm[6] = {};
  std::ifstream in("/proc/self/statm");
  for (auto& field : statm) in >> field;
  const rlim_t ceiling = statm[5] * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + memory;
  const rlimit limit{ceiling, ceiling};
  setrlimit(RLIMIT_DATA, &limit);
}

inline void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace detail

// The text `body` gives in a child process, or none when the child did not
// finish within `time_out` (it is then killed) or died. gtest's assertions
// inside the body count for nothing: it reports through its text.
inline std::optional<std::string> text_from_child(const std::function<std::string()>& body,
                                                  std::chrono::seconds time_out = std::chrono::seconds(60),
                                                  std::uint64_t memory = std::uint64_t{1} << 30) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    detail::limit_memory_growth(memory);
    int code = 0;
    try {
      detail::write_all(pipe_ends[1], body());
    } catch (...) {
      code = 4;
    }
    _exit(code);
  }
  ::close(pipe_ends[1]);
  if (pid < 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + time_out;
  std::string text;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{pipe_ends[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ended = n == 0 || (n < 0 && errno != EINTR);
  }
  ::close(pipe_ends[0]);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace morvane::testing
