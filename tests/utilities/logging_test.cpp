#include "support/log_capture.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Logging, RecordsCarryTargetAndSourceFile) {
  morvane::testing::LogCapture capture;
  MV_LOG_ERROR("morvane::utilities::configuration", "failed: {}", 42);
  MV_LOG_WARN("morvane", "careful");
  auto config = capture.for_target("morvane::utilities::configuration");
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0].message, "failed: 42");
  EXPECT_EQ(config[0].level, spdlog::level::err);
  EXPECT_NE(config[0].file.find("logging_test.cpp"), std::string::npos);
  EXPECT_TRUE(capture.contains("morvane", "careful"));
}

}  // namespace
