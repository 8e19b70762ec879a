#pragma once
// Thread rules checked where they are stated. With MORVANE_THREAD_CHECKS
// (the tests' build and the plug-in copy the tests load) a call on a thread
// its rule does not allow is reported with the place's name; without it
// (the plug-in shipped) the macros compile to nothing.
//
//   MV_EXPECT_THREAD(MainThread, "clap_plugin.activate");
//   MV_THREAD_ROLE(Audio);   // this scope is an audio block
#include <string>
#include <string_view>

#include "platform/thread_role.hpp"

namespace morvane::platform {

enum class ThreadRule : std::uint8_t {
  MainThread,      // the host's main (UI) thread; editor frames run there
  AudioThread,     // inside an audio block
  NotAudioThread,  // anywhere but an audio block
  HostThread,      // a host thread outside any work of ours: where audio blocks start
  EditorThread,    // an editor frame or window event, as the wrapper hands it on
};

const char* thread_rule_name(ThreadRule rule);
bool thread_rule_allows(ThreadRule rule, ThreadRole role);

// Reports a call from a thread the rule does not allow: the handler gets
// "Wrong thread: <where> expects <rule>, called from <role>". The default
// handler prints it and aborts, so the test that makes the call fails.
void expect_thread(ThreadRule rule, const char* where);

using ThreadViolationHandler = void (*)(const std::string& message);
// Returns the handler it replaces (tests).
ThreadViolationHandler set_thread_violation_handler(ThreadViolationHandler handler);

}  // namespace morvane::platform

#if MORVANE_THREAD_CHECKS
#define MV_EXPECT_THREAD(rule, where) \
  ::morvane::platform::expect_thread(::morvane::platform::ThreadRule::rule, where)
#define MV_THREAD_ROLE(role) \
  const ::morvane::platform::ThreadRoleScope mv_thread_role_scope_(::morvane::platform::ThreadRole::role)
#else
#define MV_EXPECT_THREAD(rule, where) static_cast<void>(0)
#define MV_THREAD_ROLE(role) static_cast<void>(0)
#endif
