/*
 * Windows tests of windows_command_line and run_program. Each argument list is quoted into one
 * line and split back with CommandLineToArgvW, the way a child's runtime would, and must come back
 * unchanged. run_program keeps standard error, while run_program_for_output keeps only standard
 * output. Start failures give the system's texts for a missing folder and for a missing file.
 */
#include "platform/run_program.hpp"
#include "platform/windows_command_line.hpp"
#include "support/os_errors.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvane::platform {
namespace {

// What the child's C runtime makes of a command line.
std::vector<std::wstring> split_as_the_child_does(const std::wstring& line) {
  int count = 0;
  // A program name first: its own rules differ from the arguments'.
  LPWSTR* parts = CommandLineToArgvW((L"child.exe " + line).c_str(), &count);
  // parts[0] is the made-up program name, so only the entries after it are compared.
  std::vector<std::wstring> split(parts + 1, parts + count);
  // CommandLineToArgvW allocates the array as one block that LocalFree releases.
  LocalFree(parts);
  return split;
}

TEST(WindowsCommandLine, EveryArgumentComesBackAsItWas) {
  // The cases cover empty arguments, lone and doubled quotes, trailing backslashes before a
  // closing quote, backslash runs before a quote, tabs, newlines and non-ASCII text.
  const std::vector<std::wstring> cases[] = {
      {L"plain", L"two words", L""},
      {L"say \"hi\"", L"\"", L"\"\""},
      {L"C:\\folder with space\\", L"C:\\no_space\\", L"\\\\server\\share"},
      {L"back\\\\\"slash", L"a\\\\b", L"tab\there", L"new\nline"},
      {L"\u00e9 \u65e5\u672c.wav", L"-x=\"a b\"\\"},
  };
  for (const auto& arguments : cases) {
    const std::wstring line = windows_command_line(arguments);
    // The line is narrowed unit by unit only for the failure message.
    EXPECT_EQ(split_as_the_child_does(line), arguments) << std::string(line.begin(), line.end());
  }
  // Quotes are added only where an argument needs them.
  EXPECT_EQ(windows_command_line({L"a", L"b c"}), L"a \"b c\"");
}

TEST(RunProgram, ExitStatusOutputAndErrorOutput) {
  // 1>&2 sends the echo to standard error, so standard output stays empty.
  auto done = run_program({"cmd.exe", "/c", "echo broken 1>&2 & exit 3"});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done.value().exit_status, 3);
  EXPECT_NE(done.value().error_output.find("broken"), std::string::npos) << done.value().error_output;
  EXPECT_EQ(done.value().output, "");

  // Here standard error is dropped: its text appears in neither field.
  auto printed = run_program_for_output({"cmd", "/c", "echo kept & echo dropped 1>&2"});
  ASSERT_TRUE(printed) << printed.error();
  EXPECT_EQ(printed.value().exit_status, 0);
  // cmd's echo keeps the space before '&' and adds a line end, so only the first four characters
  // are compared.
  EXPECT_EQ(printed.value().output.substr(0, 4), "kept");
  EXPECT_EQ(printed.value().output.find("dropped"), std::string::npos);
  EXPECT_EQ(printed.value().error_output, "");
}

TEST(RunProgram, AProgramThatIsNotThereIsAFailure) {
  // A path into a missing folder and a bare name not found anywhere give different system
  // messages.
  const std::pair<const char*, std::string> cases[] = {
      {"C:\\nonexistent\\program.exe", testing::missing_folder_text()},
      {"no-such-program-anywhere", testing::missing_file_text()}};
  for (const auto& [name, text] : cases) {
    auto missing = run_program({name});
    ASSERT_FALSE(missing) << name;
    EXPECT_EQ(missing.error(), text) << name;
  }
  // An empty argument list has no program to run and fails.
  EXPECT_FALSE(run_program({}));
}

}  // namespace
}  // namespace morvane::platform
