/*
 * Keeps the calling thread's role in a thread-local that starts as Main. Worker threads mark
 * themselves once, while ThreadRoleScope sets a role and restores the previous one when it ends,
 * so scopes nest.
 */
#include "platform/thread_role.hpp"

namespace morvane::platform {

namespace {
// Every thread, host threads included, counts as Main until something sets its role.
thread_local ThreadRole role = ThreadRole::Main;
}

ThreadRole current_thread_role() { return role; }

const char* thread_role_name(ThreadRole r) {
  switch (r) {
    case ThreadRole::Main: return "the main thread";
    case ThreadRole::Audio: return "the audio thread";
    case ThreadRole::Editor: return "the editor's frame";
    case ThreadRole::Worker: return "a worker thread";
    case ThreadRole::HostOther: return "a host thread that is not its main thread";
  }
  return "an unknown thread";
}

// Not scoped: the role stays Worker until the thread ends.
void mark_current_thread_as_worker() { role = ThreadRole::Worker; }

ThreadRoleScope::ThreadRoleScope(ThreadRole r) : previous_(role) { role = r; }
ThreadRoleScope::~ThreadRoleScope() { role = previous_; }

}  // namespace morvane::platform
