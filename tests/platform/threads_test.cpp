/*
 * Tests spawn_detached and thread names. A spawned thread sees its given name both through
 * current_thread_name and as the system's thread name. Names are cut to 64 bytes, and an empty
 * name still counts as set. An exception escaping a spawned thread goes to the panic hook, which
 * runs on that thread with its message, location and backtrace.
 */
#include "platform/threads.hpp"

#include "platform/system_thread_name.hpp"
#include "base/panic.hpp"

#include <gtest/gtest.h>

#include <future>

namespace morvane::platform {
namespace {

TEST(Threads, NamedDetachedThreadRunsItsWork) {
  std::promise<std::pair<std::optional<std::string>, std::string>> seen;
  spawn_detached("mv-test-thread", [&] {
    // Both names must be read on the spawned thread itself, so they are sent back through the
    // promise.
    seen.set_value({current_thread_name(), system_thread_name().value_or("")});
  });
  auto [name, os_name] = seen.get_future().get();
  EXPECT_EQ(name, "mv-test-thread");
  EXPECT_EQ(os_name, "mv-test-thread");
  // The test's own thread was never named, so it has no name rather than an empty one.
  EXPECT_EQ(current_thread_name(), std::nullopt);
}

TEST(Threads, ANameIsKeptToItsFirst64BytesAndAnEmptyNameIsAName) {
  // 3 + 70 = 73 bytes, so the first 64 are kept.
  const std::string long_name = "mv-" + std::string(70, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {long_name, long_name.substr(0, 64)}, {"", ""}, {"mv-short", "mv-short"}};
  for (const auto& [given, kept] : cases) {
    std::promise<std::optional<std::string>> seen;
    // given is copied into the lambda because the loop's binding does not outlive the iteration.
    spawn_detached("", [&, given = given] {
      set_current_thread_name(given);
      seen.set_value(current_thread_name());
    });
    // An empty name reads back as "" rather than nullopt.
    EXPECT_EQ(seen.get_future().get(), kept);
  }
}

TEST(Threads, EscapingExceptionIsReportedOnTheFailingThread) {
  std::promise<std::pair<crash_log::PanicInfo, std::optional<std::string>>> reported;
  // The hook is set before the spawn so the escaping exception reaches it, and it records the
  // thread it ran on.
  crash_log::set_panic_hook(
      [&](const crash_log::PanicInfo& info) { reported.set_value({info, current_thread_name()}); });
  spawn_detached("mv-failing", [] { throw std::runtime_error("worker broke"); });
  auto [info, name] = reported.get_future().get();
  // Clearing the hook keeps it, and the promise it captures, from outliving this test.
  crash_log::set_panic_hook(nullptr);
  EXPECT_EQ(info.message, "worker broke");
  EXPECT_EQ(name, "mv-failing");
  // The reported location is inside threads.cpp, where the escape is caught.
  EXPECT_NE(info.location.find("threads.cpp:"), std::string::npos);
  EXPECT_FALSE(info.backtrace.empty());
}

}  // namespace
}  // namespace morvane::platform
