#include "platform/file_calls_win32.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {

std::wstring of_length(std::wstring start, std::size_t length) {
  while (start.size() < length) start += L"\\folder";
  return start.substr(0, length);
}

// Short full paths stay as they are; long ones get the prefix of their kind.
TEST(LongPaths, FullPathsGetThePrefixOfTheirKindFromTheLimitOn) {
  const std::wstring short_local = L"C:\\Users\\me\\Documents\\preset.mvp";
  const std::wstring long_local = of_length(L"C:\\Users\\me", kLongPathFrom);
  const std::wstring just_short = of_length(L"C:\\Users\\me", kLongPathFrom - 1);
  const std::wstring long_unc = of_length(L"\\\\server\\share", 300);
  const std::wstring prefixed = L"\\\\?\\" + long_local;
  const struct {
    std::wstring full, expected;
  } cases[] = {
      {short_local, short_local},
      {just_short, just_short},
      {long_local, L"\\\\?\\" + long_local},
      {long_unc, L"\\\\?\\UNC\\" + long_unc.substr(2)},
      {prefixed, prefixed},
      {L"\\\\.\\" + long_local, L"\\\\.\\" + long_local},
  };
  for (const auto& c : cases) EXPECT_EQ(long_path_form(c.full), c.expected) << c.full.size();
}

// A relative long path, with "." and ".." and forward slashes, becomes the
// normalized full path: the "\\?\" form takes names literally.
TEST(LongPaths, RelativePathsAreNormalizedBeforeThePrefix) {
  wchar_t current[4096] = {};
  ASSERT_GT(GetCurrentDirectoryW(4096, current), 0u);
  std::wstring relative = L"./a/../";
  std::wstring expected = current;
  if (expected.back() != L'\\') expected += L'\\';
  while (expected.size() < 300) {
    relative += L"long-folder-name/";
    expected += L"long-folder-name\\";
  }
  relative += L"x.mvp";
  expected += L"x.mvp";
  EXPECT_EQ(system_path(relative), L"\\\\?\\" + expected);
  EXPECT_EQ(system_path(L"x.mvp"), L"x.mvp");  // short: as given
}

}  // namespace
}  // namespace morvane::platform
