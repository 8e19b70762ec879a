#pragma once
// Seeds for the engine's random generators, taken from the system's random
// source. There is deliberately no clock or constant fallback: two engines
// must never draw the same sequence.
#include <array>
#include <cstdint>

namespace morvane::platform {

// One generator's seed: 32 bytes, read as two little-endian 128-bit numbers
// (bytes 0..15 the state, bytes 16..31 the increment).
using SeedBytes = std::array<std::uint8_t, 32>;

// 32 bytes from the system's random source (Linux: getrandom, blocking
// until the kernel's pool is ready, retried on interruption; Windows:
// BCryptGenRandom). Throws std::system_error when the system cannot deliver
// them; no weaker seed is ever substituted.
SeedBytes system_random_seed();

}  // namespace morvane::platform
