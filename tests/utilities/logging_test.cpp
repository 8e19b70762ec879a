#include "support/log_capture.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

// The text a record carries is what fmt makes of the same pattern and values,
// whatever their type (a float prints as a float, not as the double it widens to).
TEST(Logging, RecordTextIsFmtsText) {
  morvane::testing::LogCapture capture;
  const std::string name = "pool.wav";
  const std::string_view view = "view";
  const char* c_text = "c text";
  const std::uint8_t byte = 200;
  const std::int64_t negative = -9000000000;
  const std::size_t size = 18446744073709551615u;
  MV_LOG_INFO("morvane::test::format", "{} {} {}", 0.1f, 0.1, 1e-7f);
  MV_LOG_INFO("morvane::test::format", "{:.2f} {:08x} {:>6}", 3.14159, 48879u, "r");
  MV_LOG_INFO("morvane::test::format", "{} {} {} {} {}", name, view, c_text, 'c', true);
  MV_LOG_INFO("morvane::test::format", "{} {} {} {}", byte, negative, size, static_cast<short>(-3));
  const std::vector<std::string> expected = {
      fmt::format("{} {} {}", 0.1f, 0.1, 1e-7f),
      fmt::format("{:.2f} {:08x} {:>6}", 3.14159, 48879u, "r"),
      fmt::format("{} {} {} {} {}", name, view, c_text, 'c', true),
      fmt::format("{} {} {} {}", byte, negative, size, static_cast<short>(-3)),
  };
  auto records = capture.for_target("morvane::test::format");
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(records[i].message, expected[i]) << i;
}

// A pattern that does not fit its values (only possible with a run-time
// pattern) writes no record and throws nothing.
TEST(Logging, PatternThatDoesNotFitWritesNothing) {
  morvane::testing::LogCapture capture;
  for (const char* pattern : {"{} and {}", "{:d}", "{"}) {
    EXPECT_NO_THROW(MV_LOG_WARN("morvane::test::bad_pattern", pattern, "text")) << pattern;
  }
  EXPECT_TRUE(capture.for_target("morvane::test::bad_pattern").empty());
}

}  // namespace
