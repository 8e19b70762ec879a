/*
 * Tests the snapshot group helpers. Each group index gets a four-character id prefix, and a
 * group's table lists its snapshot_group_size parameters in morph-key order, ending with flld, all
 * hidden and not automatable. prefixed_group_table appends prefixed copies of such a table, and
 * strip_group_prefix hands back the rest of a key and its value when the key starts with the
 * prefix.
 */
#include <gtest/gtest.h>

#include "plugin/snapshot_group.hpp"

namespace morvane {
namespace {

TEST(SnapshotGroupTest, PrefixesHaveFourCharacters) {
  const char* expected[] = {"sn0_", "sn1_", "sn2_", "sn3_", "sn4_", "sn5_", "sn6_", "sn7_",
                            "sn8_", "sn9_", "s10_", "s11_", "s12_", "s13_", "s14_", "s15_"};
  // Indices 0..9 use "snN_" and 10..15 use "sNN_", so every group's ids share a fixed-length
  // prefix.
  for (std::size_t g = 0; g < snapshot_group_count; ++g) EXPECT_EQ(snapshot_group_prefix(g), expected[g]);
}

TEST(SnapshotGroupTest, GroupTableListsItsParametersInOrder) {
  SnapshotGroup group;
  const auto entries = snapshot_group_table(group);
  // The group size is 25, which is why the table below grows from 1 entry to 26.
  ASSERT_EQ(entries.size(), snapshot_group_size);
  EXPECT_EQ(entries.front().id, "dens");
  EXPECT_EQ(entries.front().param, &group.dens);
  EXPECT_EQ(entries[22].id, "qnt");
  EXPECT_EQ(entries.back().id, "flld");
  EXPECT_EQ(entries.back().param, &group.flld);
  for (const auto& e : entries) {
    EXPECT_TRUE(e.param->is_hidden()) << e.id;
    EXPECT_FALSE(e.param->is_automatable()) << e.id;
  }
}

TEST(SnapshotGroupTest, PrefixedTablePutsThePrefixBeforeEveryId) {
  SnapshotGroup group;
  // The placeholder entry shows that entries are appended after what is already there.
  std::vector<framework::ParamEntry> table = {{"on", nullptr, ""}};
  prefixed_group_table("s12_", snapshot_group_table(group), table);
  ASSERT_EQ(table.size(), 26u);
  EXPECT_EQ(table[1].id, "s12_dens");
  EXPECT_EQ(table[25].id, "s12_flld");
  // The pointers refer to the group object passed in.
  EXPECT_EQ(table[25].param, &group.flld);
}

TEST(SnapshotGroupTest, StripGroupPrefixHandsOverKeysUnderThePrefix) {
  using Entry = std::pair<const std::string, std::string>;
  EXPECT_EQ(strip_group_prefix("sn0_", Entry{"sn0_flpool", "v"}), std::make_pair(std::string("flpool"), std::string("v")));
  // A key equal to the prefix gives an empty remainder, not nullopt. The match is case-sensitive,
  // and a shorter key never matches.
  EXPECT_EQ(strip_group_prefix("sn0_", Entry{"sn0_", "v"}), std::make_pair(std::string(), std::string("v")));
  EXPECT_EQ(strip_group_prefix("sn0_", Entry{"sn0", "v"}), std::nullopt);
  EXPECT_EQ(strip_group_prefix("sn0_", Entry{"sn1_flpool", "v"}), std::nullopt);
  EXPECT_EQ(strip_group_prefix("s10_", Entry{"S10_x", "v"}), std::nullopt);
}

}  // namespace
}  // namespace morvane
