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
    seen.set_value({current_thread_name(), system_thread_name().value_or("")});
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

}  // namespace
}  // namespace morvane::platform
