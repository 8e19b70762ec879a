/*
 * Checks the morph key table against the parameter table: key k owns bit 1<<k, names an existing
 * live id, and matches the snapshot value parameter at position 37+k. morph_bit looks up a key
 * name exactly, and morph_parameter_list gives stable key/label pairs. morph_mask_from_json ORs
 * the bits of the known names in a JSON array of strings, or gives nullopt when the text cannot be
 * read. Snapshot emptiness follows a group's flld flag, and the quant latch only flips at the ends
 * of its range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"

namespace morvane {
namespace {

// Positions 0..36 hold the live parameters, so a group's first value parameter is at 37.
TEST(MorphKeysTest, KeysOwnConsecutiveBitsAndNameRealParameters) {
  const auto params = new_grain_params();
  const auto table = parameter_table(*params);
  auto has_id = [&](const std::string& id) {
    for (const auto& e : table) {
      if (e.id == id) return true;
    }
    return false;
  };
  for (std::size_t k = 0; k < morph_key_count; ++k) {
    const MorphKey& key = morph_keys[k];
    // With 24 keys this uses bits 0..23. Key 22 (quant) therefore has 0x400000, and key 23 (gain)
    // has 0x800000.
    EXPECT_EQ(key.bit, 1u << k) << key.key;
    EXPECT_TRUE(has_id(std::string(key.live_id))) << key.key;
    // Snapshot value parameters follow the morph-key order.
    EXPECT_EQ(table[37 + k].id, "sn0_" + std::string(key.snapshot_suffix)) << key.key;
    EXPECT_EQ(morph_bit(key.key), key.bit);
  }
  EXPECT_EQ(morph_bits::QUANT, 0x400000u);
  EXPECT_EQ(morph_bits::GAIN, 0x800000u);
}

TEST(MorphKeysTest, MorphBitMatchesExactly) {
  EXPECT_EQ(morph_bit("quant"), 0x400000u);
  EXPECT_EQ(morph_bit("density"), 0x1u);
  // The lookup does no case folding, no trimming and no prefix matching. A live id such as densty
  // is not a key name.
  for (const char* other : {"QUANT", " quant", "quant ", "", "Quantization", "densty"}) {
    EXPECT_EQ(morph_bit(other), std::nullopt) << '"' << other << '"';
  }
}

TEST(MorphKeysTest, ParameterListIsTheKeysWithTheirLabels) {
  const auto first = morph_parameter_list();
  // Two calls return equal lists.
  EXPECT_EQ(first, morph_parameter_list());
  ASSERT_EQ(first.size(), 24u);
  EXPECT_EQ(first.front(), std::make_pair(std::string("density"), std::string("Density")));
  EXPECT_EQ(first[3].second, "Amplitude");
  EXPECT_EQ(first[12].second, "Duration Range");
  EXPECT_EQ(first[22].second, "Quantization");
  EXPECT_EQ(first.back(), std::make_pair(std::string("gain"), std::string("Gain")));
}

TEST(MorphKeysTest, MaskIsRebuiltFromMorphex) {
  // Unknown names are dropped and duplicates set the same bit. Whitespace around the array is
  // allowed. Any non-string element, trailing text, leading bytes or a non-array root makes the
  // whole text unreadable.
  EXPECT_EQ(morph_mask_from_json(R"(["density","not a key"])"), 0x1u);
  EXPECT_EQ(morph_mask_from_json(R"( ["density","gain","nope"] )"), 0x1u | 0x800000u);
  EXPECT_EQ(morph_mask_from_json("[]"), 0u);
  EXPECT_EQ(morph_mask_from_json(R"(["quant","quant"])"), 0x400000u);
  for (const char* unreadable : {"", "not json", "{}", "\"density\"", "[1,2]", R"(["gain",3])", "[] x", "null",
                                 "\xEF\xBB\xBF[\"density\"]"}) {
    EXPECT_EQ(morph_mask_from_json(unreadable), std::nullopt) << unreadable;
  }
}

// Indices past the last group, such as 16 and 1000, report empty rather than fail.
TEST(MorphKeysTest, SnapshotIsEmptyUnlessFilled) {
  const auto params = new_grain_params();
  EXPECT_TRUE(snapshot_is_empty(*params, 0));
  // Setting the group's flld flag is what makes group 9 count as filled.
  params->snapshot_groups[9]->flld.set_plain_value(true);
  EXPECT_FALSE(snapshot_is_empty(*params, 9));
  EXPECT_TRUE(snapshot_is_empty(*params, 16));
  EXPECT_TRUE(snapshot_is_empty(*params, 1000));
}

// The latch becomes true only at t >= 1 and false only at t <= 0. Values in between and NaN keep
// the last side, so 0.99 stays false while 0.5 and NaN stay true.
TEST(MorphKeysTest, QuantLatchMovesOnlyAtTheEnds) {
  std::atomic<bool> latch{false};
  const std::pair<float, bool> path[] = {{0.0f, false}, {0.5f, false}, {0.99f, false}, {1.0f, true},
                                         {0.5f, true},  {NAN, true},   {0.0f, false},  {-0.5f, false},
                                         {1.5f, true}};
  for (const auto& [t, side] : path) {
    EXPECT_EQ(update_quant_latch(latch, t), side) << t;
    EXPECT_EQ(latch.load(), side) << t;
  }
}

}  // namespace
}  // namespace morvane
