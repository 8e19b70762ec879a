// Thread roles and the rules checked against them.
#include "platform/thread_checks.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/threads.hpp"

namespace morvane::platform {
namespace {

using enum ThreadRole;
using enum ThreadRule;

// Each row lists, for one rule, whether Main, Audio, Editor and Worker threads are allowed.
// MainThread also admits Editor, NotAudioThread admits everything but Audio, and HostThread admits
// Main alone.
TEST(ThreadRules, EachRuleAllowsExactlyItsRoles) {
  struct Row {
    ThreadRule rule;
    bool main, audio, editor, worker;
  };
  const Row rows[] = {
      {MainThread, true, false, true, false},
      {AudioThread, false, true, false, false},
      {NotAudioThread, true, false, true, true},
      {HostThread, true, false, false, false},
      {EditorThread, false, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(thread_rule_name(r.rule));
    EXPECT_EQ(thread_rule_allows(r.rule, Main), r.main);
    EXPECT_EQ(thread_rule_allows(r.rule, Audio), r.audio);
    EXPECT_EQ(thread_rule_allows(r.rule, Editor), r.editor);
    EXPECT_EQ(thread_rule_allows(r.rule, Worker), r.worker);
  }
}

TEST(ThreadRoles, ScopesNestAndComeBackAndOurThreadsAreWorkers) {
  // A thread with no scope set, like the test's own thread, has the Main role.
  EXPECT_EQ(current_thread_role(), Main);
  {
    // A scope sets the role for its lifetime and puts back the enclosing role when it ends, so
    // nested scopes unwind in order.
    ThreadRoleScope frame(Editor);
    {
      ThreadRoleScope block(Audio);
      EXPECT_EQ(current_thread_role(), Audio);
    }
    EXPECT_EQ(current_thread_role(), Editor);
  }
  EXPECT_EQ(current_thread_role(), Main);

  std::promise<ThreadRole> role;
  auto seen = role.get_future();
  // Threads started by spawn_detached take the Worker role.
  spawn_detached("mv-test", [&role] { role.set_value(current_thread_role()); });
  EXPECT_EQ(seen.get(), Worker);
}

// The handler below is a lambda with no captures, so it reports through this global.
std::string last_report;

TEST(ThreadChecks, AWrongThreadIsReportedWithThePlaceTheRuleAndTheRole) {
  // The previous handler is returned so it can be put back at the end and not affect later tests.
  const auto previous = set_thread_violation_handler([](const std::string& m) { last_report = m; });
  {
    ThreadRoleScope block(Audio);
    expect_thread(NotAudioThread, "Thing::load");
  }
  // The report names the place, the rule's wording and the calling thread's role.
  EXPECT_EQ(last_report, "Wrong thread: Thing::load expects any thread but the audio thread, called from the audio thread");
  last_report.clear();
  // Outside the scope the role is Main again, which MainThread allows, so nothing is reported.
  expect_thread(MainThread, "Thing::show");
  EXPECT_TRUE(last_report.empty());
  set_thread_violation_handler(previous);
}

// With no handler installed, a violation ends the process. EXPECT_DEATH matches the message on
// standard error as a regular expression.
TEST(ThreadChecksDeathTest, WithoutAHandlerAWrongThreadEndsTheProcessWithTheMessage) {
  EXPECT_DEATH(
      {
        ThreadRoleScope block(Audio);
        expect_thread(MainThread, "clap_plugin.activate");
      },
      "Wrong thread: clap_plugin.activate expects the main thread, called from the audio thread");
}

}  // namespace
}  // namespace morvane::platform
