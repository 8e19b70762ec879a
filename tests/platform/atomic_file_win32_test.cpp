#include "platform/atomic_file.hpp"

#include "platform/file_append.hpp"
#include "platform/file_renames.hpp"
#include "platform/folders.hpp"
#include "platform/input_file.hpp"
#include "platform/whole_file.hpp"
#include "support/temp_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace morvane::platform {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Another program's handle on `path` that shares reading and writing but not
// deletion, as on-access scanners and sync clients open files.
HANDLE hold(const std::filesystem::path& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Another program (a scanner, an editor) holding the file open without
// letting it be deleted makes the replacing rename fail: the save reports
// it, the file keeps its old content and no temporary file is left behind.
TEST(AtomicFile, AFileHeldOpenByAnotherProgramKeepsItsContent) {
  TempFolder dir;
  const auto target = dir / "preset.json";
  write_bytes(target, "old content");
  HANDLE held = hold(target);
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

// A scanner lets go after a moment: the save waits for it and goes through,
// leaving no temporary file.
TEST(AtomicFile, ATargetHeldForAMomentIsReplacedOnceItIsLetGo) {
  TempFolder dir;
  const auto target = dir / "preset.json";
  write_bytes(target, "old content");
  HANDLE held = hold(target);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto started = std::chrono::steady_clock::now();
  std::thread scanner([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseHandle(held);
  });
  const Status saved = write_file_atomically(target, "new content");
  const auto took = std::chrono::steady_clock::now() - started;
  scanner.join();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_GE(took, std::chrono::milliseconds(100));
  EXPECT_EQ(read_bytes(target), "new content");
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);
}

// Full paths past 260 characters (deep sample libraries, redirected
// Documents folders) save, read back, rename and replace like short ones.
TEST(AtomicFile, PathsLongerThanMaxPathSaveAndReadBack) {
  TempFolder dir;
  std::filesystem::path folder = dir.path();
  while (folder.native().size() < 300) folder /= std::wstring(60, L'd');
  std::filesystem::create_directories(folder);
  const auto target = folder / "a preset with a long name.mvp";
  ASSERT_GT(target.native().size(), static_cast<std::size_t>(MAX_PATH));

  ASSERT_TRUE(write_file_atomically(target, "first"));
  ASSERT_TRUE(write_file_atomically(target, "second"));  // replaces
  auto read = read_whole_file(target, 1 << 20);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read.value(), "second");
  InputFile input;
  ASSERT_EQ(input.open(target), 0);
  EXPECT_EQ(input.size(), 6);

  const auto moved = folder / "moved.mvp";
  ASSERT_TRUE(rename_replacing(target, moved).done());
  ASSERT_TRUE(append_to_file(moved, "+"));
  EXPECT_EQ(read_whole_file(moved, 1 << 20).value(), "second+");
  auto made = create_unique_folder(folder, "sub-");
  ASSERT_TRUE(made) << made.error();
  EXPECT_TRUE(std::filesystem::is_directory(made.value()));
}

// A file being read (a sample the decoder has open) can still be renamed
// by the user; the reader goes on reading what it opened.
TEST(InputFile, AFileBeingReadCanBeRenamed) {
  TempFolder dir;
  write_bytes(dir / "sample.wav", "old");
  InputFile reading;
  ASSERT_EQ(reading.open(dir / "sample.wav"), 0);
  const auto renamed = rename_replacing(dir / "sample.wav", dir / "renamed.wav");
  ASSERT_TRUE(renamed.done()) << renamed.error;
  EXPECT_EQ(read_bytes(dir / "renamed.wav"), "old");
  char buffer[8] = {};
  EXPECT_EQ(reading.read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "old");
}

}  // namespace
}  // namespace morvane::platform
