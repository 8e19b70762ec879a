#pragma once
// The machine's installed memory.
#include <cstdint>
#include <optional>

namespace morvane::platform {

// In bytes (at most the largest 64-bit number); none when the system does
// not tell.
std::optional<std::uint64_t> physical_memory_bytes();

}  // namespace morvane::platform
