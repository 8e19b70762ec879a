// The parameter commands of mvtool, run as a user would run them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun mvtool(const std::string& args) {
  const std::string command = std::string(MORVANE_BINARY_DIR) + "/tools/mvtool " + args + " 2>/dev/null";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(MvtoolParamsTest, PrintsOneTabSeparatedRowPerParameter) {
  const ToolRun run = mvtool("params");
  ASSERT_EQ(run.status, 0);
  const auto rows = lines(run.out);
  ASSERT_EQ(rows.size(), 439u);  // header + 438
  EXPECT_EQ(rows[0], "position\tid\tname\tkind\tdefault\tshown\tautomatable");
  EXPECT_EQ(rows[1], "0\ton\tOn/Off\tswitch\ton\tyes\tyes");
  EXPECT_EQ(rows[7], "6\tsrcrng\tSound File Range\tfloat\t0.99999\tyes\tyes");
  EXPECT_EQ(rows[31], "30\tgain\tGain\tfloat\t0.63095737\tyes\tyes");
  EXPECT_EQ(rows[38], "37\tsn0_dens\tSnap Density\tfloat\t1.0\tno\tno");
  EXPECT_EQ(rows[438], "437\tmxvoizz\tMax Voices\tinteger\t64\tyes\tno");
}

TEST(MvtoolParamsTest, ConvertsBetweenValuesAndTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"param-text gain 0.63095737", "-4.00\n"},
      {"param-text quant 6", "Cstm 3\n"},
      {"param-text pan -0.005", "-0.01\n"},
      {"param-text snapr 8", "1\n"},
      {"param-value attcur 'S-Curve 4'", "5\n"},
      {"param-value snapl 9", "7\n"},
      {"param-value on TRUE", "on\n"},
      {"param-value gain -inf", "0.031622775\n"},
  };
  for (const auto& [args, expected] : cases) {
    const ToolRun run = mvtool(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out, expected) << args;
  }
  EXPECT_NE(mvtool("param-value attcur Error").status, 0);
  EXPECT_NE(mvtool("param-text nope 1").status, 0);
  EXPECT_NE(mvtool("param-text densty many").status, 0);
}

TEST(MvtoolParamsTest, PrintsTheDefaultHostState) {
  const ToolRun run = mvtool("state");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("{\"version\":\"1.3.1\",\"params\":{", 0), 0u);
  EXPECT_NE(run.out.find("\"morphex\":\"\\\"[]\\\"\""), std::string::npos);
}

}  // namespace
