/*
 * Checks the calling thread's role against a rule. When the rule does not allow that role, it
 * builds a message and passes it to a process-wide handler that tests may replace. The role comes
 * from thread_role, and thread_rule_allows maps each rule to the roles it accepts.
 */
#include "platform/thread_checks.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace morvane::platform {

namespace {

void print_and_abort(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// Atomic, so a handler swapped in by a test is seen by checks on other threads. It is never null.
std::atomic<ThreadViolationHandler> violation_handler{print_and_abort};

}  // namespace

const char* thread_rule_name(ThreadRule rule) {
  switch (rule) {
    case ThreadRule::MainThread: return "the main thread";
    case ThreadRule::AudioThread: return "the audio thread";
    case ThreadRule::NotAudioThread: return "any thread but the audio thread";
    case ThreadRule::HostThread: return "a host thread outside the plug-in's work";
    case ThreadRule::EditorThread: return "the editor thread";
  }
  // Reached only for a value that matches none of the enumerators.
  return "an unknown rule";
}

bool thread_rule_allows(ThreadRule rule, ThreadRole role) {
  switch (rule) {
    // The Editor role passes MainThread because editor frames run there. HostOther passes neither
    // MainThread nor HostThread.
    case ThreadRule::MainThread: return role == ThreadRole::Main || role == ThreadRole::Editor;
    case ThreadRule::AudioThread: return role == ThreadRole::Audio;
    case ThreadRule::NotAudioThread: return role != ThreadRole::Audio;
    case ThreadRule::HostThread: return role == ThreadRole::Main;
    case ThreadRule::EditorThread: return role == ThreadRole::Editor;
  }
  return false;
}

void expect_thread(ThreadRule rule, const char* where) {
  const ThreadRole role = current_thread_role();
  if (thread_rule_allows(rule, role)) return;
  std::string message = "Wrong thread: ";
  message += where;
  message += " expects ";
  message += thread_rule_name(rule);
  message += ", called from ";
  message += thread_role_name(role);
  // For example, expect_thread(AudioThread, "process") on a thread still in the default role gives
  // "Wrong thread: process expects the audio thread, called from the main thread".
  violation_handler.load()(message);
}

ThreadViolationHandler set_thread_violation_handler(ThreadViolationHandler handler) {
  // Passing null restores the default print-and-abort handler.
  return violation_handler.exchange(handler ? handler : print_and_abort);
}

}  // namespace morvane::platform
