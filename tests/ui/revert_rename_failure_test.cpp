// The revert's renames failing one by one: this binary's rename() can be told
// to fail chosen calls on the calling thread; every other call goes through.
#include "ui/editor/preset_handlers.hpp"

#include "support/temp_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace {
thread_local std::set<int> failing_calls;  // 1-based, counted from arming
thread_local int calls = 0;
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  if (!failing_calls.empty() && failing_calls.count(++calls)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace morvane::ui {
namespace {
using testing::read_bytes;
using testing::write_bytes;

TEST(SwapFiles, AFailedRenameNamesTheSwapFileWhenThePresetIsLeftThere) {
  struct Case {
    std::set<int> failing;  // of the two plain renames: backup to preset, swap to backup
    bool left_in_swap;
  } cases[] = {{{1}, false}, {{2}, true}, {{1, 2}, true}};
  for (const auto& c : cases) {
    testing::TempFolder dir;
    auto a = dir / "Pad.mvp", b = dir / "Pad.mvp.bak", swap = dir / "Pad.mvp.swap";
    write_bytes(a, "new");
    write_bytes(b, "old");
    calls = 0;
    failing_calls = c.failing;
    auto swapped = swap_files_by_renames(a, b);
    failing_calls.clear();
    ASSERT_FALSE(swapped);
    if (c.left_in_swap) {
      EXPECT_EQ(swapped.error(), "Input/output error (os error 5); the preset is kept in " + swap.string());
      EXPECT_EQ(read_bytes(swap), "new");
    } else {
      EXPECT_EQ(swapped.error(), "Input/output error (os error 5)");
      EXPECT_EQ(read_bytes(a), "new");
      EXPECT_EQ(read_bytes(b), "old");
      EXPECT_FALSE(std::filesystem::exists(swap));
    }
  }
}

}  // namespace
}  // namespace morvane::ui
