/*
 * Round-trips a UTF-8 value through set_environment_variable and environment_variable. It then
 * checks that setting std::nullopt removes the variable, so reading it gives std::nullopt.
 */
#include "platform/environment.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {

TEST(Environment, SetsReadsAndRemovesUtf8Values) {
  const std::string name = "MORVANE_TEST_VARIABLE";
  const std::string value = "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac";  // "é 日本"
  set_environment_variable(name, value);
  EXPECT_EQ(environment_variable(name), value);
  set_environment_variable(name, std::nullopt);
  EXPECT_EQ(environment_variable(name), std::nullopt);
}

}  // namespace
}  // namespace morvane::platform
