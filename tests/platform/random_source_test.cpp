#include "platform/random_source.hpp"

#include <gtest/gtest.h>

#include <set>

namespace morvane::platform {
namespace {

// Every seed differs, and every byte position takes many values: the
// system's source fills the whole seed.
TEST(RandomSource, SeedsDifferInEveryByte) {
  std::set<SeedBytes> seeds;
  std::array<std::set<std::uint8_t>, 32> values;
  for (int i = 0; i < 64; ++i) {
    const SeedBytes seed = system_random_seed();
    seeds.insert(seed);
    for (std::size_t b = 0; b < seed.size(); ++b) values[b].insert(seed[b]);
  }
  EXPECT_EQ(seeds.size(), 64u);
  // 64 draws of a uniform byte give fewer than 20 distinct values with a
  // probability far below 1e-9.
  for (std::size_t b = 0; b < values.size(); ++b) EXPECT_GE(values[b].size(), 20u) << "byte " << b;
}

}  // namespace
}  // namespace morvane::platform
