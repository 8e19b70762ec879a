#pragma once
// The engine's random generator: PCG with a 128-bit state and increment and
// the DXSM output function, written out to the bit (a library's PCG variant
// would draw a different stream), plus the draws the engine makes from it.
#include <bit>
#include <cstdint>

#include "platform/random_source.hpp"

namespace morvane {

class RandomGenerator {
 public:
  using u128 = unsigned __int128;

  RandomGenerator(u128 state, u128 increment) : state_(state), increment_(increment | 1u) {}

  // Bytes 0..15 give the state and 16..31 the increment, each little-endian
  // (byte 0 least significant). The increment's lowest bit is set. The first
  // output comes from this state, with no warm-up step.
  static RandomGenerator from_seed(const platform::SeedBytes& seed) {
    u128 s = 0, c = 0;
    for (int i = 15; i >= 0; --i) s = (s << 8) | seed[static_cast<std::size_t>(i)];
    for (int i = 31; i >= 16; --i) c = (c << 8) | seed[static_cast<std::size_t>(i)];
    return RandomGenerator(s, c);
  }

  // The output is computed from the state before the step.
  std::uint64_t next_u64() {
    std::uint64_t hi = static_cast<std::uint64_t>(state_ >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(state_) | 1u;
    hi ^= hi >> 32;
    hi *= 0x4385DF649FCCF645ull;
    hi ^= hi >> 48;
    hi *= lo;
    state_ = state_ * multiplier() + increment_;
    return hi;
  }

  std::uint32_t next_u32() { return static_cast<std::uint32_t>(next_u64()); }

  // Uniform in [0, 1) in steps of 2^-24.
  float next_float() { return static_cast<float>(next_u32() >> 8) * 0x1.0p-24f; }

  // lo + (hi - lo) * u in 32-bit float; the ends need not be ordered.
  float next_in_range(float lo, float hi) { return lo + (hi - lo) * next_float(); }

  // Uniform integer in [0, k), k >= 1, by widening multiplication with
  // rejection.
  std::uint64_t next_below(std::uint64_t k) {
    if (k <= 0xFFFFFFFFull) {
      const auto k32 = static_cast<std::uint32_t>(k);
      const std::uint32_t zone = (k32 << std::countl_zero(k32)) - 1u;
      for (;;) {
        const std::uint64_t m = static_cast<std::uint64_t>(next_u32()) * k32;
        if (static_cast<std::uint32_t>(m) <= zone) return m >> 32;
      }
    }
    const std::uint64_t zone = (k << std::countl_zero(k)) - 1u;
    for (;;) {
      const u128 m = static_cast<u128>(next_u64()) * k;
      if (static_cast<std::uint64_t>(m) <= zone) return static_cast<std::uint64_t>(m >> 64);
    }
  }

  u128 state() const { return state_; }
  u128 increment() const { return increment_; }

 private:
  static constexpr u128 multiplier() {
    return (static_cast<u128>(0x2360ED051FC65DA4ull) << 64) | 0x4385DF649FCCF645ull;
  }

  u128 state_;
  u128 increment_;
};

}  // namespace morvane
