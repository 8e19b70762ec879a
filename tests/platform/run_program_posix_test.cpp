/*
 * POSIX test of run_program: a shell child's exit status and standard error text are returned. A
 * program that cannot be started is a failure carrying the system's message with errno 2.
 */
#include "platform/run_program.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {

TEST(RunProgram, ExitStatusAndErrorOutput) {
  auto done = run_program({"sh", "-c", "echo broken >&2; exit 3"});
  ASSERT_TRUE(done);
  EXPECT_EQ(done.value().exit_status, 3);
  EXPECT_EQ(done.value().error_output, "broken\n");

  // A path that does not exist fails the call itself, rather than giving a nonzero exit status.
  auto missing = run_program({"/nonexistent/program"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace morvane::platform
