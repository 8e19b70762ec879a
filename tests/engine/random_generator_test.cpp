/*
 * Pins RandomGenerator's behaviour from a fixed seed of bytes 0, 1, 2 and so on. It checks how
 * seed bytes map to the 128-bit state and increment, the first 64-bit outputs, how 32-bit, float
 * and range draws come from them, and uniform integers below a bound. A last test checks that two
 * system seeds differ.
 */
#include "engine_types/random_generator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/random_source.hpp"

namespace morvane {
namespace {

platform::SeedBytes counting_seed() {
  platform::SeedBytes seed{};
  // Each byte holds its own index, so every byte of state and increment in the expectations can be
  // traced to its seed position.
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
  return seed;
}

TEST(RandomGenerator, SeedBytesAreLittleEndianStateThenOddIncrement) {
  const auto rng = RandomGenerator::from_seed(counting_seed());
  EXPECT_EQ(static_cast<std::uint64_t>(rng.state()), 0x0706050403020100ull);
  EXPECT_EQ(static_cast<std::uint64_t>(rng.state() >> 64), 0x0F0E0D0C0B0A0908ull);
  // Seed bytes 16 to 23 read as 0x1716151413121110; forcing the low bit on gives ...11.
  EXPECT_EQ(static_cast<std::uint64_t>(rng.increment()), 0x1716151413121111ull);  // low bit set
  EXPECT_EQ(static_cast<std::uint64_t>(rng.increment() >> 64), 0x1F1E1D1C1B1A1918ull);
}

TEST(RandomGenerator, DxsmStreamFromStateBeforeEachStep) {
  // Reference values from an independent big-integer transcription.
  auto rng = RandomGenerator::from_seed(counting_seed());
  EXPECT_EQ(rng.next_u64(), 0xFA60AB0A7ECE109Dull);
  EXPECT_EQ(rng.next_u64(), 0x88AC552B11E647FEull);
  EXPECT_EQ(rng.next_u64(), 0x55C156A166A942A5ull);
}

TEST(RandomGenerator, DrawsDeriveFromLow32Bits) {
  auto a = RandomGenerator::from_seed(counting_seed());
  // A copy continues the same stream, so a and b see the same first draw.
  auto b = a;
  EXPECT_EQ(a.next_u32(), 0x7ECE109Du);
  // The float keeps the top 24 of the 32 bits and scales by 2^-24, so it lies in [0, 1).
  EXPECT_EQ(b.next_float(), static_cast<float>(0x7ECE109Du >> 8) * 0x1.0p-24f);
  // Range draws: equal ends give the end exactly, reversed ends stay inside.
  EXPECT_EQ(a.next_in_range(0.3f, 0.3f), 0.3f);
  for (int i = 0; i < 1000; ++i) {
    const float v = a.next_in_range(5.0f, -2.0f);
    EXPECT_LE(v, 5.0f);
    EXPECT_GT(v, -2.0f);
  }
}

TEST(RandomGenerator, UniformIntegerByMultiplicationWithRejection) {
  // k = 3: zone = (3 << 30) - 1; the first draw 0x7ECE109D * 3 has low 32
  // bits 0x7C6A31D7 <= zone, so the result is its high part, 1.
  auto rng = RandomGenerator::from_seed(counting_seed());
  EXPECT_EQ(rng.next_below(3), 1u);
  auto wide = RandomGenerator::from_seed(counting_seed());
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto v = wide.next_below(5);
    ASSERT_LT(v, 5u);
    seen.insert(v);
  }
  // 2000 draws below 5 must hit all five values.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(wide.next_below(1), 0u);
  // A bound above 32 bits must still yield results below it.
  EXPECT_LT(wide.next_below(0x1'0000'0001ull), 0x1'0000'0001ull);
}

TEST(RandomSource, SystemSeedsDiffer) {
  // This can fail only if the system source repeats a seed.
  EXPECT_NE(platform::system_random_seed(), platform::system_random_seed());
}

}  // namespace
}  // namespace morvane
