#include "platform/atomic_file.hpp"

#include "support/temp_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Another program (a scanner, an editor) holding the file open without
// letting it be deleted makes the replacing rename fail: the save reports
// it, the file keeps its old content and no temporary file is left behind.
TEST(AtomicFile, AFileHeldOpenByAnotherProgramKeepsItsContent) {
  TempFolder dir;
  const auto target = dir / "preset.json";
  write_bytes(target, "old content");
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const Status saved = write_file_atomically(target, "new content");
  CloseHandle(held);
  ASSERT_FALSE(saved);
  EXPECT_FALSE(saved.error().empty());
  EXPECT_EQ(read_bytes(target), "old content");
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
  // Once the other program lets go, the same save goes through.
  ASSERT_TRUE(write_file_atomically(target, "new content"));
  EXPECT_EQ(read_bytes(target), "new content");
}

}  // namespace
}  // namespace morvane::platform
