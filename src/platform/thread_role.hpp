#pragma once
// What the calling thread is doing for us: the host's main thread (the
// default for a thread we did not start), another thread of the host's that
// calls what belongs on its main thread (some hosts do, for plain reads), an
// audio block, an editor frame, or a thread of our own. Set where that work starts; read by the thread
// checks (thread_checks.hpp), which only the tests' build compiles in.
#include <cstdint>

namespace morvane::platform {

enum class ThreadRole : std::uint8_t { Main, Audio, Editor, Worker, HostOther };

ThreadRole current_thread_role();
const char* thread_role_name(ThreadRole role);

// Our own threads, from their first instruction to their end.
void mark_current_thread_as_worker();

// A role for the scope's lifetime; the previous one comes back after it.
class ThreadRoleScope {
 public:
  explicit ThreadRoleScope(ThreadRole role);
  ~ThreadRoleScope();
  ThreadRoleScope(const ThreadRoleScope&) = delete;
  ThreadRoleScope& operator=(const ThreadRoleScope&) = delete;

 private:
  ThreadRole previous_;
};

}  // namespace morvane::platform
