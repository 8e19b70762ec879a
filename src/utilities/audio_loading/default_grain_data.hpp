#pragma once
// The bytes of resources/default_grain.wav, built into the library.
#include <cstdint>
#include <span>

namespace morvane {

std::span<const std::uint8_t> default_grain_wav();

}  // namespace morvane
