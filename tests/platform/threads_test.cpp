#include "platform/threads.hpp"

#include "platform/run_program.hpp"
#include "utilities/crash_log/panic.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <future>

namespace morvane::platform {
namespace {

TEST(Threads, NamedDetachedThreadRunsItsWork) {
  std::promise<std::pair<std::optional<std::string>, std::string>> seen;
  spawn_detached("mv-test-thread", [&] {
    char os_name[16] = {};
    pthread_getname_np(pthread_self(), os_name, sizeof os_name);
    seen.set_value({current_thread_name(), os_name});
  });
  auto [name, os_name] = seen.get_future().get();
  EXPECT_EQ(name, "mv-test-thread");
  EXPECT_EQ(os_name, "mv-test-thread");
  EXPECT_EQ(current_thread_name(), std::nullopt);
}

TEST(Threads, EscapingExceptionIsReportedOnTheFailingThread) {
  std::promise<std::pair<crash_log::PanicInfo, std::optional<std::string>>> reported;
  crash_log::set_panic_hook(
      [&](const crash_log::PanicInfo& info) { reported.set_value({info, current_thread_name()}); });
  spawn_detached("mv-failing", [] { throw std::runtime_error("worker broke"); });
  auto [info, name] = reported.get_future().get();
  crash_log::set_panic_hook(nullptr);
  EXPECT_EQ(info.message, "worker broke");
  EXPECT_EQ(name, "mv-failing");
  EXPECT_NE(info.location.find("threads.cpp:"), std::string::npos);
  EXPECT_FALSE(info.backtrace.empty());
}

TEST(RunProgram, ExitStatusAndErrorOutput) {
  auto done = run_program({"sh", "-c", "echo broken >&2; exit 3"});
  ASSERT_TRUE(done);
  EXPECT_EQ(done.value().exit_status, 3);
  EXPECT_EQ(done.value().error_output, "broken\n");

  auto missing = run_program({"/nonexistent/program"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace morvane::platform
