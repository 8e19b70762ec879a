// The parameter commands of mvtool, run as a user would run them.
#include "platform/run_program.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// status stays -1 when the program could not be started, so a run that never happened fails every
// check against 0.
struct ToolRun {
  int status = -1;
  std::string out;
};

// mvtool with the given arguments; its error output is dropped.
ToolRun mvtool(std::vector<std::string> args) {
  // The tool's path, built from the MORVANE_BINARY_DIR definition, becomes argument zero.
  args.insert(args.begin(), std::string(MORVANE_BINARY_DIR) + "/tools/mvtool");
  ToolRun run;
  auto ran = morvane::platform::run_program_for_output(args);
  // If the program could not be run, the result keeps status -1 and empty output.
  if (!ran) return run;
  run.status = ran.value().exit_status;
  run.out = ran.value().output;
#ifdef _WIN32
  // Standard output in text mode ends each line with CR LF there.
  for (auto at = run.out.find("\r\n"); at != std::string::npos; at = run.out.find("\r\n", at)) run.out.erase(at, 1);
#endif
  return run;
}

// Used only to label failure messages with the command line.
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

// getline strips each '\n', and a final newline does not add an empty row.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(MvtoolParamsTest, PrintsOneTabSeparatedRowPerParameter) {
  const ToolRun run = mvtool({"params"});
  ASSERT_EQ(run.status, 0);
  const auto rows = lines(run.out);
  // Row i + 1 describes table position i, because row 0 is the header.
  ASSERT_EQ(rows.size(), 439u);  // header + 438
  EXPECT_EQ(rows[0], "position\tid\tname\tkind\tdefault\tshown\tautomatable");
  EXPECT_EQ(rows[1], "0\ton\tOn/Off\tswitch\ton\tyes\tyes");
  EXPECT_EQ(rows[7], "6\tsrcrng\tSound File Range\tfloat\t0.99999\tyes\tyes");
  EXPECT_EQ(rows[31], "30\tgain\tGain\tfloat\t0.63095737\tyes\tyes");
  // Snapshot parameters are neither shown nor automatable. mxvoizz in the last row is shown but
  // not automatable.
  EXPECT_EQ(rows[38], "37\tsn0_dens\tSnap Density\tfloat\t1.0\tno\tno");
  EXPECT_EQ(rows[438], "437\tmxvoizz\tMax Voices\tinteger\t64\tyes\tno");
}

// param-text turns a plain value into display text, and param-value turns text into a plain value.
// For example, snapl "9" gives index 8, which is clamped to 7, and gain "-inf" gives 0, which is
// clamped to the minimum 0.031622775.
TEST(MvtoolParamsTest, ConvertsBetweenValuesAndTexts) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"param-text", "gain", "0.63095737"}, "-4.00\n"},
      {{"param-text", "quant", "6"}, "Cstm 3\n"},
      {{"param-text", "pan", "-0.005"}, "-0.01\n"},
      {{"param-text", "snapr", "8"}, "1\n"},
      {{"param-value", "attcur", "S-Curve 4"}, "5\n"},
      {{"param-value", "snapl", "9"}, "7\n"},
      {{"param-value", "on", "TRUE"}, "on\n"},
      {{"param-value", "gain", "-inf"}, "0.031622775\n"},
  };
  for (const auto& [args, expected] : cases) {
    const ToolRun run = mvtool(args);
    EXPECT_EQ(run.status, 0) << joined(args);
    EXPECT_EQ(run.out, expected) << joined(args);
  }
  // A nonzero status results from unparseable text, an unknown id, or an unreadable number.
  EXPECT_NE(mvtool({"param-value", "attcur", "Error"}).status, 0);
  EXPECT_NE(mvtool({"param-text", "nope", "1"}).status, 0);
  EXPECT_NE(mvtool({"param-text", "densty", "many"}).status, 0);
}

// The state command prints the same JSON that a default instance saves, including the doubly
// quoted morphex list.
TEST(MvtoolParamsTest, PrintsTheDefaultHostState) {
  const ToolRun run = mvtool({"state"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("{\"version\":\"1.3.1\",\"params\":{", 0), 0u);
  EXPECT_NE(run.out.find("\"morphex\":\"\\\"[]\\\"\""), std::string::npos);
}

}  // namespace
