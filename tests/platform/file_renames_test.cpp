/*
 * Tests the rename helpers. Each returns a RenameOutcome whose kind says what happened, whose
 * error holds the message, and whose done() marks success. A kind of Unsupported is accepted for
 * the no-replace rename and for the exchange. In that case the test checks that nothing changed,
 * or does the move another way, so later steps start from the same files.
 */
#include "platform/file_renames.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace morvane::platform {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
using Kind = RenameOutcome::Kind;

TEST(FileRenames, RenamesWithAndWithoutReplacing) {
  TempFolder dir;
  write_bytes(dir / "a", "A");
  write_bytes(dir / "b", "B");

  const auto refused = rename_without_replacing(dir / "a", dir / "b");
  // When the platform supports it, refusing to overwrite b gives TargetExists with the operating
  // system's error text. In every case b keeps its content.
  if (refused.kind != Kind::Unsupported) {
    EXPECT_EQ(refused.kind, Kind::TargetExists);
    EXPECT_NE(refused.error.find("os error"), std::string::npos);
  }
  EXPECT_EQ(read_bytes(dir / "b"), "B");

  const auto moved = rename_without_replacing(dir / "a", dir / "c");
  if (moved.kind != Kind::Unsupported) {
    ASSERT_TRUE(moved.done()) << moved.error;
    EXPECT_EQ(read_bytes(dir / "c"), "A");
  } else {
    // Without no-replace support, the move is done with rename_replacing so that "c" exists for
    // the next step.
    ASSERT_TRUE(rename_replacing(dir / "a", dir / "c").done());
  }

  ASSERT_TRUE(rename_replacing(dir / "c", dir / "b").done());
  EXPECT_EQ(read_bytes(dir / "b"), "A");
  // Moving c onto b leaves b as the only entry.
  EXPECT_EQ(testing::entry_count(dir.path()), 1u);

  // A missing source gives Failed, and the existing target is left untouched.
  const auto missing = rename_replacing(dir / "gone", dir / "b");
  EXPECT_EQ(missing.kind, Kind::Failed);
  EXPECT_NE(missing.error.find("os error"), std::string::npos);
  EXPECT_EQ(read_bytes(dir / "b"), "A");
}

TEST(FileRenames, ExchangeSwapsBothOrIsUnsupported) {
  TempFolder dir;
  write_bytes(dir / "a", "A");
  write_bytes(dir / "b", "B");
  const auto exchanged = exchange_files(dir / "a", dir / "b");
  // An unsupported exchange must leave both files as they were. Otherwise their contents must be
  // swapped.
  if (exchanged.kind == Kind::Unsupported) {
    EXPECT_EQ(read_bytes(dir / "a"), "A");
    EXPECT_EQ(read_bytes(dir / "b"), "B");
    return;
  }
  ASSERT_TRUE(exchanged.done()) << exchanged.error;
  EXPECT_EQ(read_bytes(dir / "a"), "B");
  EXPECT_EQ(read_bytes(dir / "b"), "A");
}

}  // namespace
}  // namespace morvane::platform
