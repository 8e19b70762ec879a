#include "platform/windows_command_line.hpp"

namespace morvane::platform {
namespace {

// Quotes one argument: backslashes are literal except before a quote, where
// 2n of them stand for n and an odd one escapes the quote.
void append_quoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  // Before the closing quote every backslash is doubled.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring windows_command_line(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += L' ';
    append_quoted(line, argument);
  }
  return line;
}

}  // namespace morvane::platform
